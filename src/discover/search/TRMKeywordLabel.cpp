#include "discover/public/TRMKeywordLabel.h"

#include "gfx/AttributedString.h"

#include <cstring>

namespace {

// Whether `word`'s bytes are found exactly where its characters are, in any text: well-formed UTF-8
// starts every match on a character's first byte and decodes it alone. A stray byte of the text
// reads as U+FFFD and the attributed text writes NUL as U+FFFD, so a word holding either is compared
// as UTF-16 instead.
bool searchesBytes(std::string_view word)
{
    for (size_t i = 0; i < word.size();) {
        const base::utf8::Sequence sequence = base::utf8::read(word, i);
        if (sequence.length == 0 || sequence.codePoint == 0 || sequence.codePoint == 0xFFFD)
            return false;
        i += sequence.length;
    }
    return true;
}

// Where `word` (not empty) next occurs in `text` from byte `from`, or npos. Most Chinese characters
// start with one of a few bytes (E4 to E9), so the word is looked for by its first continuation byte
// (10xxxxxx, one of 64), which leads to far fewer false starts.
size_t findBytes(std::string_view text, std::string_view word, size_t from = 0)
{
    size_t key = 0;
    while (key < word.size() && (static_cast<unsigned char>(word[key]) & 0xC0) != 0x80)
        ++key;
    if (key == word.size())
        key = 0;
    const size_t after = word.size() - key;
    for (size_t at = from + key; at < text.size() && text.size() - at >= after;) {
        const void* hit = std::memchr(text.data() + at, word[key], text.size() - at - (after - 1));
        if (!hit)
            break;
        const size_t found = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
        if (std::memcmp(text.data() + found - key, word.data(), word.size()) == 0)
            return found - key;
        at = found + 1;
    }
    return std::string_view::npos;
}

// Every occurrence of `word` (searched as bytes) in `text` into `ranges`, the first at byte `first`,
// and the text's UTF-16 length, in one walk: the stretches between the occurrences are measured as
// an attributed text keeps them. Nullopt when a stretch would be repaired (the ranges are then
// unfinished): a text that keeps every stretch keeps the whole.
std::optional<size_t> keptMatches(
    std::string_view text, std::string_view word, size_t first, std::vector<base::Utf16Range>& ranges)
{
    const size_t wordUnits = base::utf16Length(word);
    size_t units = 0;
    size_t counted = 0;
    for (size_t at = first; at != std::string_view::npos; at = findBytes(text, word, counted)) {
        const std::optional<size_t> stretch = gfx::AttributedString::keptLength(text.substr(counted, at - counted));
        if (!stretch)
            return std::nullopt;
        units += *stretch;
        ranges.push_back({units, wordUnits});
        units += wordUnits;
        counted = at + word.size();
    }
    const std::optional<size_t> rest = gfx::AttributedString::keptLength(text.substr(counted));
    if (!rest)
        return std::nullopt;
    return units + *rest;
}

// The same in a text an attributed text has repaired, which it keeps whole.
void keptMatchesInRepaired(std::string_view repaired, std::string_view word, std::vector<base::Utf16Range>& ranges)
{
    ranges.clear();
    keptMatches(repaired, word, findBytes(repaired, word), ranges);
}

// The same over the UTF-16 of both, for a word that cannot be searched as bytes.
std::vector<base::Utf16Range> utf16Matches(std::string_view text, std::string_view word)
{
    std::vector<base::Utf16Range> ranges;
    const std::u16string haystack = base::toUtf16(text);
    const std::u16string needle = base::toUtf16(word);
    if (needle.empty())
        return ranges;
    for (size_t at = haystack.find(needle); at != std::u16string::npos;
         at = haystack.find(needle, at + needle.size()))
        ranges.push_back({at, needle.size()});
    return ranges;
}

// `cached` when it holds `font` and `color`, else new attributes that do.
// The label's own line breaking goes with the text: a title cut at its last line ends in "…" whether
// a word is marked in it or not.
void keepAttributes(std::shared_ptr<const gfx::TextAttributes>& cached, const gfx::Font& font,
    const gfx::Color& color, gfx::LineBreakMode lineBreakMode)
{
    if (cached && cached->font && *cached->font == font && cached->font->name() == font.name()
        && cached->foregroundColor == color && cached->paragraphStyle
        && cached->paragraphStyle->lineBreakMode == lineBreakMode)
        return;
    gfx::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    gfx::ParagraphStyle paragraph;
    paragraph.lineBreakMode = lineBreakMode;
    attributes.paragraphStyle = paragraph;
    cached = std::make_shared<const gfx::TextAttributes>(std::move(attributes));
}

} // namespace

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

std::vector<base::Utf16Range> TRMKeywordLabel::searchRangesForTesting(
    std::string_view text, std::string_view word)
{
    if (word.empty() || text.empty())
        return {};
    if (!searchesBytes(word))
        return utf16Matches(text, word);
    std::vector<base::Utf16Range> ranges;
    if (!keptMatches(text, word, findBytes(text, word), ranges)) {
        // Searched in the text as the label keeps it: stray bytes repaired, one unit each.
        const gfx::AttributedString repaired(text);
        keptMatchesInRepaired(repaired.string(), word, ranges);
    }
    return ranges;
}

bool TRMKeywordLabel::contains(std::string_view text, std::string_view word)
{
    if (word.empty() || text.empty())
        return false;
    if (searchesBytes(word))
        return findBytes(text, word) != std::string_view::npos;
    return !utf16Matches(text, word).empty();
}

void TRMKeywordLabel::renderKeyWord()
{
    const std::string& shown = text();
    if (shown.empty() || keyWord_.empty())
        return;
    const bool bytes = searchesBytes(keyWord_);
    size_t first = std::string::npos;
    ranges_.clear();
    if (bytes)
        first = findBytes(shown, keyWord_);
    else
        ranges_ = utf16Matches(shown, keyWord_);
    // A text without the word keeps what the label shows.
    if (bytes ? first == std::string::npos : ranges_.empty())
        return;

    keepAttributes(plainAttributes_, font(), textColor(), lineBreakMode());
    keepAttributes(wordAttributes_, keyWordFont(), keyWordColor(), lineBreakMode());
    // The label's characters move into the attributed text, which is set below.
    std::string taken = takeText();
    const std::optional<size_t> length = bytes ? keptMatches(taken, keyWord_, first, ranges_) : std::nullopt;
    gfx::AttributedString attributed = length
        ? gfx::AttributedString({std::move(taken), *length}, plainAttributes_, 1 + 2 * ranges_.size())
        : gfx::AttributedString(std::move(taken), plainAttributes_);
    if (!length) {
        // Stray bytes, repaired by the attributed text: the word is found in what it keeps.
        if (bytes)
            keptMatchesInRepaired(attributed.string(), keyWord_, ranges_);
        attributed.reserveRuns(1 + 2 * ranges_.size());
    }
    // Runs set in order; one that equals the run before joins it.
    for (const auto& range : ranges_) {
        attributed.setAttributesFrom(range.location, wordAttributes_);
        attributed.setAttributesFrom(range.end(), plainAttributes_);
    }
    setAttributedText(std::move(attributed));
}
