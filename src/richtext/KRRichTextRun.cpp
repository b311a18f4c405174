#include "richtext/public/KRRichTextRun.h"

#include "base/Regex.h"
#include "base/Utf16.h"
#include "gfx/Image.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// The patterns are fixed: one that does not compile is a programming error.
base::Regex compiled(const char* source)
{
    auto regex = base::Regex::compile(source, {.caseInsensitive = true});
    if (!regex)
        std::abort();
    return std::move(*regex);
}

constexpr const char* kLinkPattern
    = R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";
// What a face code becomes: one blank, which the layout wraps like any character since it carries the
// face's box.
constexpr const char* kFaceCharacter = " ";
constexpr const char* kTelephonePattern
    = R"(\d{3}-\d{8}(?![0-9])|\d{4}-\d{7,8}(?![0-9])|1[358]\d{9}(?![0-9]))";

// Whether a stretch may hold a link: each of the link pattern's matches holds "://" or "www" (in any
// case).
bool mayHoldLink(std::string_view text)
{
    if (text.find("://") != std::string_view::npos)
        return true;
    size_t run = 0;
    for (char c : text) {
        run = c == 'w' || c == 'W' ? run + 1 : 0;
        if (run == 3)
            return true;
    }
    return false;
}

// Likewise for telephone numbers: each holds a "-" or starts "13", "15" or "18".
bool mayHoldTelephone(std::string_view text)
{
    if (text.find('-') != std::string_view::npos)
        return true;
    for (size_t at = text.find('1'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('1', at + 1))
        if (text[at + 1] == '3' || text[at + 1] == '5' || text[at + 1] == '8')
            return true;
    return false;
}

// Characters no link or telephone number can hold: Han ideographs, kana and the CJK marks
// (U+3000-U+9FFF: no digit, no case form of a Latin letter), and the full-width marks that are no
// digit.
bool isCjkMark(char32_t c)
{
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20);
}

// A link holds only its letters, digits and marks, and after "www" any one character.
bool outsideLinks(std::string_view text, size_t at, char32_t c)
{
    if (at >= 3 && (text[at - 1] | 0x20) == 'w' && (text[at - 2] | 0x20) == 'w'
        && (text[at - 3] | 0x20) == 'w')
        return false;
    if (c < 0x80) {
        const char ascii = static_cast<char>(c);
        const bool alphanumeric
            = (ascii >= '0' && ascii <= '9') || ((ascii | 0x20) >= 'a' && (ascii | 0x20) <= 'z');
        return !alphanumeric && std::string_view(".-~!@#$%^&*+?:_/=<>").find(ascii) == std::string_view::npos;
    }
    return isCjkMark(c);
}

// A telephone number holds only digits and "-".
bool outsideTelephones(std::string_view, size_t, char32_t c)
{
    if (c < 0x80)
        return !(c == '-' || (c >= '0' && c <= '9'));
    return isCjkMark(c);
}

// Whether a face code "[f" digit (0 or 1) digit digit "]" ("F" in any case) starts at byte `at`.
bool faceCodeAt(std::string_view text, size_t at)
{
    const auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    return at + 6 <= text.size() && text[at] == '[' && (text[at + 1] | 0x20) == 'f'
        && (text[at + 2] == '0' || text[at + 2] == '1') && digit(at + 3) && digit(at + 4)
        && text[at + 5] == ']';
}

} // namespace

void KRRichTextRun::decorateToAttributedString(gfx::AttributedString& text, gfx::Range range)
{
    font = text.attributesAt(0).font.value_or(gfx::Font::systemFont(12));
    text.addAttributes(decoration(), range);
}

gfx::TextAttributes KRRichTextRun::decoration()
{
    gfx::TextAttributes attributes;
    attributes.setCustom(
        kKRRichTextRunSelfAttributedName, std::static_pointer_cast<KRRichTextRun>(shared_from_this()));
    return attributes;
}

void KRRichTextRun::drawRunWithRect(gfx::Painter&, const gfx::Rect&)
{
}

gfx::Rect KRRichTextRun::coveredRect(const gfx::Rect& rect) const
{
    return rect;
}

std::shared_ptr<KRRichTextRun> KRRichTextRun::runIn(const gfx::TextAttributes& attributes)
{
    auto run = attributes.custom_cast<std::shared_ptr<KRRichTextRun>>(kKRRichTextRunSelfAttributedName);
    return run ? *run : nullptr;
}

namespace {

// Byte offsets of ascending UTF-16 indexes of one text, found without going back to its start.
class ByteCursor {
public:
    explicit ByteCursor(std::string_view text)
        : text_(text)
    {
    }
    size_t at(size_t index)
    {
        if (index < index_) {
            index_ = 0;
            byte_ = 0;
        }
        byte_ += base::utf8OffsetForUtf16(text_.substr(byte_), index - index_);
        index_ = index;
        return byte_;
    }
    std::string text(gfx::Range range)
    {
        size_t start = at(range.location);
        size_t end = at(range.end());
        return std::string(text_.substr(start, end - start));
    }

private:
    std::string_view text_;
    size_t index_ = 0;
    size_t byte_ = 0;
};

// Gives `attributes` every value of `base` it lacks: `base` merged with `attributes`.
void under(gfx::TextAttributes& attributes, const gfx::TextAttributes& base)
{
    if (!attributes.font)
        attributes.font = base.font;
    if (!attributes.foregroundColor)
        attributes.foregroundColor = base.foregroundColor;
    if (!attributes.paragraphStyle)
        attributes.paragraphStyle = base.paragraphStyle;
    if (!attributes.inlineBox)
        attributes.inlineBox = base.inlineBox;
    if (!attributes.attachment)
        attributes.attachment = base.attachment;
    for (const auto& [name, value] : base.custom)
        attributes.custom.try_emplace(name, value);
}

// The pattern's matches, searched only in the stretches that may hold one.
template <typename Run, typename Outside, typename MayHold>
KRRichTextRun::Runs matches(const std::string& text, const char* pattern, Outside outside, MayHold mayHold)
{
    // One compiled pattern per kind of run.
    static const base::Regex regex = compiled(pattern);
    KRRichTextRun::Runs runs;
    ByteCursor cursor(text);
    for (const base::RegexMatch& match : regex.allMatchesBetween(text, outside, mayHold)) {
        auto run = std::make_shared<Run>();
        run->range = match.range();
        run->text = cursor.text(run->range);
        runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace

KRRichTextRun::Runs KRRichTextRun::runsInText(
    gfx::AttributedString& text, bool links, bool faces, bool telephones)
{
    Runs found;
    if (text.empty() || !(links || faces || telephones))
        return found;
    const std::string given = text.string();
    const gfx::Font font = text.attributesAt(0).font.value_or(gfx::Font::systemFont(12));

    // Links, at their places in the text as given.
    Runs linkRuns
        = links ? matches<KRRichTextRunURL>(given, kLinkPattern, outsideLinks, mayHoldLink) : Runs();
    // Faces, each code shrinking to one character: their places count the codes before them as one.
    struct Code {
        size_t location; // in the text as given
        size_t length;
        size_t shown; // where its character stands
    };
    std::vector<Code> codes;
    Runs faceRuns;
    std::string shown;
    // A face code starts with "["; the text is well-formed UTF-8 (an attributed string's always is), so
    // its UTF-16 index counts the bytes that start a character, two for one of four bytes.
    if (faces && given.find('[') != std::string::npos) {
        size_t shift = 0, copied = 0, index = 0, counted = 0;
        for (size_t start = given.find('['); start != std::string::npos; start = given.find('[', start + 1)) {
            if (!faceCodeAt(given, start))
                continue;
            for (; counted < start; ++counted) {
                const auto byte = static_cast<unsigned char>(given[counted]);
                index += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 2 : 1;
            }
            constexpr size_t kCodeLength = 6;
            auto run = std::make_shared<KRRichTextRunEmoji>();
            run->text = given.substr(start, kCodeLength);
            run->range = {index - shift, 1};
            run->drawSelf = true;
            codes.push_back({index, kCodeLength, index - shift});
            shown.append(given, copied, start - copied).append(kFaceCharacter);
            copied = start + kCodeLength;
            shift += kCodeLength - 1;
            faceRuns.push_back(std::move(run));
            start += kCodeLength - 1;
        }
        shown.append(given, copied, std::string::npos);
    } else {
        shown = given;
    }
    // Telephone numbers in the text with its faces shrunk.
    Runs telephoneRuns = telephones
        ? matches<KRRichTextRunTelephone>(shown, kTelephonePattern, outsideTelephones, mayHoldTelephone)
        : Runs();

    // Every run's characters in the shortened text, in the order the runs decorate them.
    struct Mark {
        size_t start, end;
        gfx::TextAttributes decoration;
    };
    std::vector<Mark> marks;
    marks.reserve(linkRuns.size() + faceRuns.size() + telephoneRuns.size());
    std::vector<size_t> shifts; // codes' total shrink up to each code, for the links
    size_t total = 0;
    for (const Code& code : codes)
        shifts.push_back(total += code.length - 1);
    for (const auto& run : linkRuns) {
        run->font = font;
        auto after = std::partition_point(codes.begin(), codes.end(),
            [&run](const Code& code) { return code.location < run->range.location; });
        size_t shift = after == codes.begin() ? 0 : shifts[static_cast<size_t>(after - codes.begin()) - 1];
        size_t start = run->range.location - shift;
        marks.push_back({start, start + run->range.length, run->decoration()});
    }
    for (const auto& run : faceRuns) {
        run->font = font;
        marks.push_back({run->range.location, run->range.end(), run->decoration()});
    }
    for (const auto& run : telephoneRuns) {
        run->font = font;
        marks.push_back({run->range.location, run->range.end(), run->decoration()});
    }
    found.reserve(linkRuns.size() + faceRuns.size() + telephoneRuns.size());
    for (Runs* kind : {&linkRuns, &faceRuns, &telephoneRuns})
        found.insert(found.end(), kind->begin(), kind->end());
    if (marks.empty() && codes.empty())
        return found;

    // The shortened text's runs: where the given runs start (none inside a code) and where marks start
    // and end. Each takes the attributes of its first character as given, then the marks over it.
    std::vector<size_t> starts;
    for (const gfx::AttributedString::Run& run : text.runs()) {
        auto code = std::partition_point(codes.begin(), codes.end(),
            [&run](const Code& c) { return c.location + c.length <= run.range.location; });
        if (code == codes.end() || run.range.location <= code->location) {
            size_t shift = code == codes.begin() ? 0 : shifts[static_cast<size_t>(code - codes.begin()) - 1];
            starts.push_back(run.range.location - shift);
        }
    }
    for (const Mark& mark : marks) {
        starts.push_back(mark.start);
        starts.push_back(mark.end);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    std::vector<size_t> order(marks.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(
        order.begin(), order.end(), [&marks](size_t a, size_t b) { return marks[a].start < marks[b].start; });
    std::vector<size_t> active;
    size_t nextMark = 0, code = 0, shift = 0;
    gfx::AttributedString out(shown);
    out.reserveRuns(starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t start = starts[i];
        // Where the character stands in the text as given: a face's character at its code.
        while (code < codes.size() && codes[code].shown < start)
            shift = shifts[code++];
        const bool isFace = code < codes.size() && codes[code].shown == start;
        const size_t given = isFace ? codes[code].location : start + shift;
        while (nextMark < order.size() && marks[order[nextMark]].start <= start)
            active.push_back(order[nextMark++]);
        std::erase_if(active, [&](size_t m) { return marks[m].end <= start; });
        // A run's characters take its decoration over the given attributes, built on the
        // decoration: merging it into a copy of those would copy its named values twice.
        if (active.empty()) {
            out.setAttributesFrom(start, text.attributesAt(given));
            continue;
        }
        gfx::TextAttributes attributes;
        if (active.size() == 1) {
            // The decoration goes whole into the run's last (mostly only) stretch.
            Mark& mark = marks[active.front()];
            if (i + 1 == starts.size() || mark.end <= starts[i + 1])
                attributes = std::move(mark.decoration);
            else
                attributes = mark.decoration;
            under(attributes, text.attributesAt(given));
        } else {
            std::sort(active.begin(), active.end());
            attributes = text.attributesAt(given);
            for (size_t m : active)
                attributes.merge(marks[m].decoration);
        }
        out.setAttributesFrom(start, std::move(attributes));
    }
    text = std::move(out);
    return found;
}

gfx::TextAttributes KRRichTextRunDelegate::decoration()
{
    gfx::TextAttributes attributes = KRRichTextRun::decoration();
    // The box reaches from the font's ascender down to its descender, like a line of text.
    attributes.inlineBox
        = gfx::InlineBox{richTextRunGetWidth(), richTextRunGetAscent(), -richTextRunGetDescent()};
    attributes.foregroundColor = gfx::Color::clear();
    return attributes;
}

double KRRichTextRunDelegate::richTextRunGetAscent() const
{
    return font.ascender();
}

double KRRichTextRunDelegate::richTextRunGetDescent() const
{
    return font.descender();
}

double KRRichTextRunDelegate::richTextRunGetWidth() const
{
    return richTextRunGetAscent() - richTextRunGetDescent();
}

KRRichTextRun::Runs KRRichTextRunURL::runsForAttributedString(gfx::AttributedString& text)
{
    return runsInText(text, true, false, false);
}

gfx::TextAttributes KRRichTextRunURL::decoration()
{
    gfx::TextAttributes attributes = KRRichTextRun::decoration();
    attributes.foregroundColor = gfx::Color::rgb(0, 0, 255);
    return attributes;
}

KRRichTextRun::Runs KRRichTextRunTelephone::runsForAttributedString(gfx::AttributedString& text)
{
    return runsInText(text, false, false, true);
}

gfx::TextAttributes KRRichTextRunTelephone::decoration()
{
    gfx::TextAttributes attributes = KRRichTextRun::decoration();
    attributes.foregroundColor = gfx::Color::rgb(61, 115, 227);
    return attributes;
}

KRRichTextRun::Runs KRRichTextRunEmoji::runsForAttributedString(gfx::AttributedString& text)
{
    return runsInText(text, false, true, false);
}

std::vector<std::string> KRRichTextRunEmoji::emojiStringArray()
{
    return {"[smile]", "[cry]", "[hei]", "[f107]"};
}

std::string KRRichTextRunEmoji::imageName() const
{
    return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
}

gfx::Rect KRRichTextRunEmoji::coveredRect(const gfx::Rect& rect) const
{
    double baseline = rect.y();
    if (imageName() == "f107")
        return {rect.x(), baseline + 1.2 - 10, 20, 10};
    double side = rect.width();
    return {rect.x(), baseline + side / 4 - side, side, side};
}

void KRRichTextRunEmoji::drawRunWithRect(gfx::Painter& painter, const gfx::Rect& rect)
{
    // A code without artwork (above the face table) keeps its room empty.
    if (auto image = gfx::Image::named(imageName() + ".png"))
        painter.drawImage(*image, coveredRect(rect));
}
