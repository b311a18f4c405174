#include "richtext/public/KRRichTextRun.h"

#include "base/Regex.h"
#include "base/Utf16.h"
#include "gfx/Image.h"

#include <cstdlib>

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
constexpr const char* kFacePattern = R"((\[f[0-1]{1}[0-9]{1}[0-9]{1}\]))";
// What a face code becomes: one blank, which the layout wraps like any character since it carries the
// face's box.
constexpr const char* kFaceCharacter = " ";
constexpr const char* kTelephonePattern
    = R"(\d{3}-\d{8}(?![0-9])|\d{4}-\d{7,8}(?![0-9])|1[358]\d{9}(?![0-9]))";

} // namespace

void KRRichTextRun::decorateToAttributedString(gfx::AttributedString& text, gfx::Range range)
{
    text.addCustom(
        kKRRichTextRunSelfAttributedName, std::static_pointer_cast<KRRichTextRun>(shared_from_this()), range);
    font = text.attributesAt(0).font.value_or(gfx::Font::systemFont(12));
}

void KRRichTextRun::drawRunWithRect(gfx::Painter&, const gfx::Rect&)
{
}

gfx::Rect KRRichTextRun::coveredRect(const gfx::Rect& rect) const
{
    return rect;
}

void KRRichTextRun::decorateInColor(gfx::AttributedString& text, gfx::Range range, const gfx::Color& color)
{
    KRRichTextRun::decorateToAttributedString(text, range);
    text.addForegroundColor(color, range);
}

std::shared_ptr<KRRichTextRun> KRRichTextRun::runIn(const gfx::TextAttributes& attributes)
{
    auto run = attributes.custom_cast<std::shared_ptr<KRRichTextRun>>(kKRRichTextRunSelfAttributedName);
    return run ? *run : nullptr;
}

template <typename Run>
KRRichTextRun::Runs KRRichTextRun::runsForMatches(gfx::AttributedString& text, const char* pattern)
{
    // One compiled pattern per kind of run.
    static const base::Regex regex = compiled(pattern);
    Runs runs;
    for (const base::RegexMatch& match : regex.allMatches(text.string())) {
        auto run = std::make_shared<Run>();
        run->range = match.range();
        run->text = match.text(text.string());
        run->decorateToAttributedString(text, run->range);
        runs.push_back(std::move(run));
    }
    return runs;
}

void KRRichTextRunDelegate::decorateToAttributedString(gfx::AttributedString& text, gfx::Range range)
{
    KRRichTextRun::decorateToAttributedString(text, range);
    // The box reaches from the font's ascender down to its descender, like a line of text.
    text.addInlineBox({richTextRunGetWidth(), richTextRunGetAscent(), -richTextRunGetDescent()}, range);
    text.addForegroundColor(gfx::Color::clear(), range);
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
    return runsForMatches<KRRichTextRunURL>(text, kLinkPattern);
}

void KRRichTextRunURL::decorateToAttributedString(gfx::AttributedString& text, gfx::Range range)
{
    decorateInColor(text, range, gfx::Color::rgb(0, 0, 255));
}

KRRichTextRun::Runs KRRichTextRunTelephone::runsForAttributedString(gfx::AttributedString& text)
{
    return runsForMatches<KRRichTextRunTelephone>(text, kTelephonePattern);
}

void KRRichTextRunTelephone::decorateToAttributedString(gfx::AttributedString& text, gfx::Range range)
{
    decorateInColor(text, range, gfx::Color::rgb(61, 115, 227));
}

KRRichTextRun::Runs KRRichTextRunEmoji::runsForAttributedString(gfx::AttributedString& text)
{
    Runs runs;
    if (text.empty())
        return runs;
    // Matches are found once in the text as given; each replacement shortens what follows.
    static const base::Regex face = compiled(kFacePattern);
    std::vector<base::RegexMatch> matches = face.allMatches(text.string());
    const std::string original = text.string();
    size_t shift = 0;
    for (const base::RegexMatch& match : matches) {
        gfx::Range code = match.range();
        auto run = std::make_shared<KRRichTextRunEmoji>();
        run->text = match.text(original);
        run->range = {code.location - shift, 1};
        run->drawSelf = true;
        run->decorateToAttributedString(text, run->range);
        text.replaceCharacters({code.location - shift, code.length}, kFaceCharacter);
        shift += code.length - 1;
        runs.push_back(std::move(run));
    }
    return runs;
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
