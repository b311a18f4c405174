#include "discover/public/TRMKeywordLabel.h"

#include "gfx/AttributedString.h"

void TRMKeywordLabel::setText(std::string text)
{
    ui::Label::setText(std::move(text));
}

void TRMKeywordLabel::setKeyWord(std::string keyWord)
{
    keyWord_ = std::move(keyWord);
    renderKeyWord();
}

void TRMKeywordLabel::setKeyWordColor(const ui::Color& color)
{
    keyWordColor_ = color;
    renderKeyWord();
}

std::vector<base::Utf16Range> TRMKeywordLabel::searchRanges(std::string_view text, std::string_view word)
{
    std::vector<base::Utf16Range> ranges;
    // Compared as UTF-16 of well-formed code points: a match can then neither start nor end inside
    // a surrogate pair.
    const std::u16string haystack = base::toUtf16(text);
    const std::u16string needle = base::toUtf16(word);
    if (needle.empty() || haystack.empty())
        return ranges;
    size_t from = 0;
    while (from < haystack.size()) {
        const size_t found = haystack.find(needle, from);
        if (found == std::u16string::npos)
            break;
        ranges.push_back({found, needle.size()});
        from = found + needle.size();
    }
    return ranges;
}

bool TRMKeywordLabel::contains(std::string_view text, std::string_view word)
{
    return !word.empty() && !searchRanges(text, word).empty();
}

void TRMKeywordLabel::renderKeyWord()
{
    const std::string shown = text();
    if (shown.empty() || keyWord_.empty())
        return;
    const auto ranges = searchRanges(shown, keyWord_);
    if (ranges.empty())
        return;
    gfx::TextAttributes plain;
    plain.font = font();
    plain.foregroundColor = textColor();
    gfx::AttributedString attributed(shown, plain);
    const gfx::Font wordFont = keyWordFont();
    const ui::Color wordColor = keyWordColor();
    for (const auto& range : ranges) {
        attributed.addFont(wordFont, range);
        attributed.addForegroundColor(wordColor, range);
    }
    setAttributedText(std::move(attributed));
}
