#include "discover/public/TRMKeywordLabel.h"

#include "gfx/AttributedString.h"

#include <cstdint>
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

// UTF-16 units of well-formed UTF-8: one per byte that is not a continuation (10xxxxxx), one more per
// four-byte lead (11110xxx); eight bytes at a time.
size_t utf16Units(std::string_view text)
{
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    // How many bytes of a mask of high bits are set: their sum, gathered in the top byte.
    auto count = [](uint64_t mask) { return static_cast<size_t>(((mask >> 7) * kOnes) >> 56); };
    size_t units = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t block;
        std::memcpy(&block, text.data() + i, 8);
        // Each byte's high bit and the bits below it, shifted up to it.
        const uint64_t continuation = block & ~(block << 1) & kHigh;
        const uint64_t fourByteLead = block & (block << 1) & (block << 2) & (block << 3) & kHigh;
        units += 8 - count(continuation) + count(fourByteLead);
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        units += static_cast<size_t>((byte & 0xC0) != 0x80) + static_cast<size_t>(byte >= 0xF0);
    }
    return units;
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

// Calls `found` with every occurrence of `word` in `clean` (well-formed UTF-8, as an attributed text
// keeps it), left to right, none overlapping; the first is at byte `first`.
template <typename Found>
void forEachByteMatch(std::string_view clean, std::string_view word, size_t first, Found&& found)
{
    const size_t wordUnits = utf16Units(word);
    size_t units = 0;
    size_t counted = 0;
    for (size_t at = first; at != std::string_view::npos; at = findBytes(clean, word, counted)) {
        units += utf16Units(clean.substr(counted, at - counted));
        found(base::Utf16Range{units, wordUnits});
        units += wordUnits;
        counted = at + word.size();
    }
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
void keepAttributes(
    std::shared_ptr<const gfx::TextAttributes>& cached, const gfx::Font& font, const gfx::Color& color)
{
    if (cached && cached->font && *cached->font == font && cached->font->name() == font.name()
        && cached->foregroundColor == color)
        return;
    gfx::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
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

std::vector<base::Utf16Range> TRMKeywordLabel::searchRanges(std::string_view text, std::string_view word)
{
    if (word.empty() || text.empty())
        return {};
    if (!searchesBytes(word))
        return utf16Matches(text, word);
    // Searched in the text as the label keeps it: stray bytes repaired, one unit each.
    const gfx::AttributedString clean(text);
    std::vector<base::Utf16Range> ranges;
    forEachByteMatch(clean.string(), word, findBytes(clean.string(), word),
        [&](base::Utf16Range range) { ranges.push_back(range); });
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

    keepAttributes(plainAttributes_, font(), textColor());
    keepAttributes(wordAttributes_, keyWordFont(), keyWordColor());
    const size_t shownSize = shown.size();
    // The label's characters move into the attributed text, which is set below.
    gfx::AttributedString attributed(takeText(), plainAttributes_);
    if (bytes) {
        // Repairing stray bytes only ever lengthens the text: the same length is the same text.
        const std::string& clean = attributed.string();
        forEachByteMatch(clean, keyWord_, clean.size() == shownSize ? first : findBytes(clean, keyWord_),
            [&](base::Utf16Range range) { ranges_.push_back(range); });
    }
    // Runs set in order; one that equals the run before joins it.
    attributed.reserveRuns(1 + 2 * ranges_.size());
    for (const auto& range : ranges_) {
        attributed.setAttributesFrom(range.location, wordAttributes_);
        attributed.setAttributesFrom(range.end(), plainAttributes_);
    }
    setAttributedText(std::move(attributed));
}
