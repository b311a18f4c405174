/*
 * Converts colours between unit-range components, 0…255 integers, hex text and packed 32-bit ARGB.
 */
#include "gfx/Color.h"

#include "base/Text.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

uint32_t channel(double value)
{
    // Clamped before scaling, so that a component out of range saturates instead of spilling into
    // its neighbour's byte; 0.5 gives 127.5, rounded to 128.
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

} // namespace

Color Color::rgb(int red, int green, int blue, double alpha)
{
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

std::optional<Color> Color::fromHex(std::string_view hex)
{
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    else if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X'))
        hex.remove_prefix(2);
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : hex) {
        int digit = base::hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Eight digits fill the 32 bits exactly.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    // Six digits carry no alpha, so the colour becomes opaque: "FF8000" gives 0xffff8000.
    if (hex.size() == 6)
        value |= 0xff000000u;
    return fromArgb(value);
}

uint32_t Color::argb() const
{
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

Color Color::fromArgb(uint32_t argb)
{
    return {
        (argb >> 16 & 0xff) / 255.0, (argb >> 8 & 0xff) / 255.0, (argb & 0xff) / 255.0, (argb >> 24) / 255.0};
}

} // namespace gfx
