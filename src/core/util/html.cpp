/*
 * Converts colours to and from hexadecimal text, shifts their brightness, and reduces markup to
 * its visible text. Brightness changes go through hue, saturation and brightness and back, so that
 * only the last is scaled. For markup, textOfMarkup builds a MarkupReader whose read() walks
 * forward, asking tagEnd and reference where a tag or a character reference ends and then moving
 * past it. The reader counts what it examines, and that count joins a process-wide total kept for
 * tests.
 */
#include "core/util/html.h"

#include "base/Text.h"
#include "base/Utf16.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

namespace html {
namespace {

const gfx::Color kFallback{221 / 255.0, 221 / 255.0, 221 / 255.0, 1};

int hexDigit(char16_t c)
{
    // The bound comes before the cast because narrowing drops the high byte: U+0141 would
    // otherwise become 0x41 and read as the digit A.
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
        // Reds that lean to blue come out negative: red 1, green 0, blue 0.5 gives -0.5 / 6, about
        // -0.083, and one turn more makes it 0.917.
        if (hue < 0)
            hue += 1;
    }
    return {hue, max > 0 ? delta / max : 0, max};
}

// Inverse of toHsb: the hue picks one of six sectors and f is the position inside it. Hue 0.917 at
// full saturation and brightness is about 5.5 sectors, so sector 5 with f 0.5 gives red 1, green
// 0, blue 0.5 again.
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
    // White and black are answered before the scaling, since multiplying black's brightness of 0
    // changes nothing and white is already at the upper limit; each gives the same grey whatever
    // the factor.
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
    // The length is counted after trimming and dropping one "#". Seven characters pass as well:
    // the first six are read and the last is ignored.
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
    // Clamping first keeps the narrowing cast from wrapping: 300 becomes 255 and prints FF, where
    // the cast alone would give 44 and print 2C.
    base::appendHex(text, static_cast<unsigned char>(std::clamp(value, 0L, 255L)), base::HexDigits::Upper);
    return text;
}

std::string changeUIColorToRGB(const gfx::Color& color)
{
    auto component = [](double value) {
        if (!(value >= 0)) // NaN too
            return 0L;
        // Fractions are cut, not rounded: 0.5 * 255 = 127.5 gives 127, written 7F.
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

namespace {

bool asciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The tag's name in lower case: the letters after "<" or "</".
std::string tagName(std::string_view tag)
{
    size_t at = 1;
    if (at < tag.size() && tag[at] == '/')
        ++at;
    std::string name;
    // Setting bit 0x20 lowers ASCII letters and leaves digits alone, as they already carry it, so
    // a tag that opens with H1 gives "h1".
    while (at < tag.size() && (asciiLetter(tag[at]) || (tag[at] >= '0' && tag[at] <= '9')))
        name += static_cast<char>(tag[at++] | 0x20);
    return name;
}

// The longest reference this reads, "&#x10FFFF;" and "&#1114111;", with room to spare: a ";" further
// on ends no reference, so the search for it stops there.
constexpr size_t kLongestReference = 12;

// The reader's walk over markup, counting the bytes it looks at so that its cost can be checked.
class MarkupReader {
public:
    explicit MarkupReader(std::string_view markup)
        : markup_(markup)
    {
    }

    std::string read();
    size_t examined() const { return examined_; }

private:
    // The first `c` at or after `from`, looking no further than `limit` bytes; npos when none.
    size_t find(char c, size_t from, size_t limit = std::string_view::npos)
    {
        const std::string_view rest = markup_.substr(std::min(from, markup_.size()), limit);
        const size_t found = rest.find(c);
        examined_ += found == std::string_view::npos ? rest.size() : found + 1;
        return found == std::string_view::npos ? found : from + found;
    }
    size_t find(std::string_view text, size_t from)
    {
        const std::string_view rest = markup_.substr(std::min(from, markup_.size()));
        const size_t found = rest.find(text);
        examined_ += found == std::string_view::npos ? rest.size() : found + text.size();
        return found == std::string_view::npos ? found : from + found;
    }
    // The ">" that ends the tag opening at `at`: one inside a quoted attribute value is the value's.
    size_t tagEnd(size_t at);
    // The character of a reference "&…;" at `at`, with its length; nothing when it is no reference
    // this reads.
    std::optional<std::pair<char32_t, size_t>> reference(size_t at);

    std::string_view markup_;
    size_t examined_ = 0;
};

// One pass with the open quote as its state. In a tag with title="x>y" the first ">" is passed
// over and the one after the closing quote is returned; npos when the markup ends first, be it
// inside a value or not.
size_t MarkupReader::tagEnd(size_t at)
{
    char quote = 0;
    // The last character outside values and blanks: only a quote after "=" opens a value.
    char last = 0;
    for (size_t i = at + 1; i < markup_.size(); ++i) {
        ++examined_;
        const char c = markup_[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '>') {
            return i;
        } else if ((c == '"' || c == '\'') && last == '=') {
            quote = c;
            last = 0;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            last = c;
        }
    }
    return std::string_view::npos;
}

std::optional<std::pair<char32_t, size_t>> MarkupReader::reference(size_t at)
{
    static constexpr std::pair<std::string_view, char32_t> kNamed[] = {{"amp", U'&'}, {"lt", U'<'},
        {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'}, {"middot", U'\u00B7'},
        {"hellip", U'\u2026'}, {"mdash", U'\u2014'}, {"ndash", U'\u2013'}, {"ldquo", U'\u201C'},
        {"rdquo", U'\u201D'}, {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'}, {"copy", U'\u00A9'}};
    const size_t semicolon = find(';', at + 1, kLongestReference);
    if (semicolon == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = markup_.substr(at + 1, semicolon - at - 1);
    const size_t length = semicolon - at + 1;
    if (body.size() > 1 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty())
            return std::nullopt;
        char32_t value = 0;
        for (const char c : digits) {
            const int digit = hex ? base::hexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
            if (digit < 0)
                return std::nullopt;
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            // Tested after each digit, so the next multiplication starts from at most 0x10FFFF and
            // cannot overflow 32 bits. For "&#x41;" the value runs 4, then 4 * 16 + 1 = 65, the
            // letter A, with length 6.
            if (value > 0x10FFFF)
                return std::nullopt;
        }
        // Surrogates have no valid UTF-8 form, and zero would put a NUL into the text; such a
        // reference stays as written.
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        return std::pair{value, length};
    }
    for (const auto& [name, character] : kNamed)
        if (body == name)
            return std::pair{character, length};
    return std::nullopt;
}

// The searches for a comment's end, a tag's end or the next "</" may run to the end of the markup,
// but one that fails also ends the walk, so the cost stays linear. Only reference() can fail and
// let the walk go on, which is why its search is bounded.
std::string MarkupReader::read()
{
    std::string out;
    out.reserve(markup_.size());
    size_t at = 0;
    while (at < markup_.size()) {
        ++examined_;
        const char c = markup_[at];
        // Comments are tested before tags: "<!" also passes the tag test below, which could end at
        // a ">" inside the comment.
        if (c == '<' && markup_.substr(at).starts_with("<!--")) {
            // A comment shows nothing, tags inside it included; one left open hides the rest.
            const size_t end = find("-->", at + 4);
            if (end == std::string_view::npos)
                break;
            at = end + 3;
            continue;
        }
        if (c == '<' && at + 1 < markup_.size()
            && (asciiLetter(markup_[at + 1]) || markup_[at + 1] == '/' || markup_[at + 1] == '!')) {
            const size_t close = tagEnd(at);
            if (close == std::string_view::npos)
                break; // a tag cut short shows nothing of itself
            const std::string_view tag = markup_.substr(at, close - at + 1);
            const std::string name = tagName(tag);
            at = close + 1;
            if (tag[1] != '/' && (name == "script" || name == "style")) {
                // Script text such as "a<b" must not be read as a tag, so the walk jumps to the
                // next "</" and stops in front of it; the closing tag is then read as usual.
                const size_t end = find("</", at);
                at = end == std::string_view::npos ? markup_.size() : end;
                continue;
            }
            if (name == "br" || (tag[1] == '/' && (name == "p" || name == "div" || name == "li")))
                out += '\n';
            continue;
        }
        if (c == '&') {
            if (auto found = reference(at)) {
                base::utf8::append(out, found->first);
                // Moving past the whole reference decodes it just once: "&amp;lt;" becomes "&lt;"
                // and stays so.
                at += found->second;
                continue;
            }
        }
        out += c;
        ++at;
    }
    return out;
}

} // namespace

namespace {

std::atomic<size_t> bytesRead{0};

} // namespace

std::string textOfMarkup(std::string_view markup)
{
    MarkupReader reader(markup);
    std::string text = reader.read();
    // Relaxed order is enough because the counter is a bare total and publishes no other data;
    // adding once per call keeps shared state out of the reader's loops.
    bytesRead.fetch_add(reader.examined(), std::memory_order_relaxed);
    return text;
}

size_t markupBytesReadForTesting()
{
    return bytesRead.load(std::memory_order_relaxed);
}

void resetMarkupBytesReadForTesting()
{
    bytesRead.store(0, std::memory_order_relaxed);
}

} // namespace html
