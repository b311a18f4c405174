#include "core/util/html.h"

#include "base/Text.h"
#include "base/Utf16.h"

#include <algorithm>
#include <cmath>

namespace html {
namespace {

const gfx::Color kFallback{221 / 255.0, 221 / 255.0, 221 / 255.0, 1};

int hexDigit(char16_t c)
{
    return c < 0x80 ? base::hexDigitValue(static_cast<char>(c)) : -1;
}

// The pair's leading hexadecimal digits.
int readPair(std::u16string_view pair)
{
    int value = 0;
    for (char16_t c : pair) {
        int digit = hexDigit(c);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

struct Hsb {
    double hue, saturation, brightness;
};

Hsb toHsb(const gfx::Color& c)
{
    double max = std::max({c.red, c.green, c.blue});
    double min = std::min({c.red, c.green, c.blue});
    double delta = max - min;
    double hue = 0;
    if (delta > 0) {
        if (max == c.red)
            hue = std::fmod((c.green - c.blue) / delta, 6.0);
        else if (max == c.green)
            hue = (c.blue - c.red) / delta + 2;
        else
            hue = (c.red - c.green) / delta + 4;
        hue /= 6;
        if (hue < 0)
            hue += 1;
    }
    return {hue, max > 0 ? delta / max : 0, max};
}

gfx::Color fromHsb(const Hsb& hsb, double alpha)
{
    double v = hsb.brightness;
    double s = hsb.saturation;
    double h = hsb.hue * 6;
    int sector = static_cast<int>(std::floor(h)) % 6;
    double f = h - std::floor(h);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    default:
        return {v, p, q, alpha};
    }
}

bool isWhite(const gfx::Color& c)
{
    return c == gfx::Color::white(1);
}

bool isBlack(const gfx::Color& c)
{
    return c == gfx::Color::black();
}

gfx::Color scaled(const gfx::Color& color, double factor)
{
    if (isWhite(color))
        return gfx::Color::white(0.99);
    if (isBlack(color))
        return gfx::Color::white(0.01);
    Hsb hsb = toHsb(color);
    hsb.brightness = std::clamp(hsb.brightness * factor, 0.0, 1.0);
    return fromHsb(hsb, color.alpha);
}

} // namespace

gfx::Color colorWithHexString(std::string_view text)
{
    std::u16string hex = base::toUtf16(base::toUpper(base::trim(text)));
    if (!hex.empty() && hex.front() == u'#')
        hex.erase(0, 1);
    if (hex.size() < 6 || hex.size() > 8)
        return kFallback;
    std::u16string_view digits(hex);
    if (digits.size() == 8)
        digits.remove_prefix(2);
    return {readPair(digits.substr(0, 2)) / 255.0, readPair(digits.substr(2, 2)) / 255.0,
        readPair(digits.substr(4, 2)) / 255.0, 1};
}

std::string ToHex(long value)
{
    std::string text;
    base::appendHex(text, static_cast<unsigned char>(std::clamp(value, 0L, 255L)), base::HexDigits::Upper);
    return text;
}

std::string changeUIColorToRGB(const gfx::Color& color)
{
    auto component = [](double value) {
        if (!(value >= 0)) // NaN too
            return 0L;
        return static_cast<long>(std::min(value, 1.0) * 255);
    };
    return "#" + ToHex(component(color.red)) + ToHex(component(color.green)) + ToHex(component(color.blue));
}

bool isClearColor(const gfx::Color& color)
{
    return color == gfx::Color::clear();
}

bool isLighterColor(const gfx::Color& color)
{
    return (color.red + color.green + color.blue) / 3 >= 0.5;
}

gfx::Color lighterColor(const gfx::Color& color)
{
    return scaled(color, 1.3);
}

gfx::Color darkerColor(const gfx::Color& color)
{
    return scaled(color, 0.75);
}

} // namespace html
