/*
 * Turns typed face words in square brackets into the codes of a face table and back, and strips
 * emoji out of text. Both directions use one table, filled once from the bundle and not changed
 * afterwards, so the pointers its lookups return stay good. Codes to words takes one pass; words
 * to codes first collects the known words that match the pattern, then rewrites the text in a
 * second pass. Text with nothing to replace comes back as it was.
 */
#include "composer/public/KRVFaceImage.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Singleton.h"
#include "base/Utf16.h"
#include "ui/Keyboard.h"
#include "ui/TextView.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// The "emotion" table, read once: lookups run once per typed face word, over texts of any length.
class FaceTable {
public:
    // Several codes under one word: the last code in key order answers, as a walk of the table would.
    const std::string* codeOfWord(std::string_view word) const
    {
        auto found = codeByWord_.find(word);
        return found == codeByWord_.end() ? nullptr : &found->second;
    }
    const std::string* wordOfCode(std::string_view code) const
    {
        auto found = wordByCode_.find(code);
        return found == wordByCode_.end() ? nullptr : &found->second;
    }

private:
    friend class base::Singleton<FaceTable>;
    // Fills both directions from one JSON object whose keys are codes and whose values are words;
    // an entry whose value is not a string is left out.
    FaceTable()
    {
        const std::string path = base::Bundle::main().pathForResource("emotion", "json");
        std::optional<base::Json> table;
        if (auto text = base::readFile(path))
            table = base::parseJson(*text);
        // A missing or unparsable file leaves both maps empty, so lookups return null and texts
        // pass through unchanged.
        if (!table || !table->is_object()) {
            base::log(base::LogLevel::Warning, "face table \"emotion\" missing or unreadable");
            return;
        }
        // Sorting makes the winner of a shared word independent of the order in which the JSON
        // gives its items: with codes "a1" and "a2" for one word, "a2" is assigned second and
        // stays.
        std::map<std::string, std::string> sorted;
        for (const auto& [code, word] : table->items()) {
            if (word.is_string())
                sorted[code] = word.get<std::string>();
        }
        for (const auto& [code, word] : sorted)
            codeByWord_[word] = code;
        wordByCode_.insert(sorted.begin(), sorted.end());
    }

    // Looked up by views of the typed text, without a copy.
    struct Hash {
        using is_transparent = void;
        // A string and a view of the same characters must hash alike, or a lookup by view would
        // miss its stored key.
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> codeByWord_;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> wordByCode_;
};

const FaceTable& faceTable()
{
    return base::Singleton<FaceTable>::instance();
}

// U+200B, the zero-width space, lies just past the 0x2000 to 0x200A range and so counts as an
// ordinary character.
bool isFaceWordWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

// The matches, in order and without overlap, of the face-word pattern "(\[\S{1,8}?\])": a "[", 1 to
// 8 non-white-space characters (as few as possible), then "]". Read straight from the UTF-8, as a
// regular expression would read it (a broken byte is one U+FFFD), since every text sent passes here.
template <typename Found> void forEachFaceWordMatch(std::string_view text, Found&& found)
{
    constexpr int kMostCharacters = 8;
    size_t from = 0;
    while (true) {
        const size_t open = text.find('[', from);
        if (open == std::string_view::npos)
            return;
        size_t at = open + 1;
        size_t end = std::string_view::npos;
        // Counts characters, not bytes. The "]" is looked for after a character has been consumed,
        // so "[]" is no match while "[]]" is one. "[123456789]" uses up the eight steps without
        // reaching its "]" and fails.
        for (int count = 0; count < kMostCharacters && at < text.size(); ++count) {
            char32_t c = static_cast<unsigned char>(text[at]);
            const size_t length = c < 0x80 ? 1 : base::utf8::decode(text, at, c);
            if (isFaceWordWhiteSpace(c))
                break;
            at += length;
            if (at < text.size() && text[at] == ']') {
                end = at + 1;
                break;
            }
        }
        if (end == std::string_view::npos) {
            // Retries just past the failed "[", since a match may start inside the stretch already
            // read: "[a [b]" fails at the space, then yields "[b]".
            from = open + 1;
            continue;
        }
        // The leftmost "[" wins: "[[a]" is reported whole, and the search goes on behind it.
        found(text.substr(open, end - open));
        from = end;
    }
}

// Needs a non-empty sequence and judges it by its first two units alone, so a longer joined emoji
// counts by how it starts.
bool isEmoji(std::u16string_view sequence)
{
    const char16_t u0 = sequence[0];
    const bool highSurrogate = u0 >= 0xD800 && u0 <= 0xDBFF;
    if (sequence.size() >= 2) {
        const char16_t u1 = sequence[1];
        if (!highSurrogate)
            return u1 == 0x20E3;
        // Joins the surrogate pair: D83D DE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600,
        // which is inside the range.
        const char32_t codePoint = ((u0 - 0xD800) * 0x400) + (u1 - 0xDC00) + 0x10000;
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    // Half a pair on its own is no character, so it is not taken for an emoji.
    if (highSurrogate)
        return false;
    return (u0 >= 0x2100 && u0 <= 0x27FF) || (u0 >= 0x2B05 && u0 <= 0x2B07) || (u0 >= 0x2934 && u0 <= 0x2935)
        || (u0 >= 0x3297 && u0 <= 0x3299) || u0 == 0x00A9 || u0 == 0x00AE || u0 == 0x303D || u0 == 0x3030
        || u0 == 0x2B55 || u0 == 0x2B1C || u0 == 0x2B1B || u0 == 0x2B50;
}

} // namespace

std::string KRVFaceImage::wordToFace(std::string_view text)
{
    std::vector<std::string> thrownAway;
    return wordToFace(text, thrownAway);
}

std::string KRVFaceImage::wordToFace(std::string_view text, std::vector<std::string>& runsArray)
{
    const FaceTable& table = faceTable();
    // Every occurrence of a matched face word is replaced, also one that sits inside a longer
    // bracketed text; the other matches stay as typed.
    std::unordered_set<std::string_view> words;
    // The views kept in words point into text, which outlives them. runsArray is appended to, not
    // cleared, and gets one code per known match, so a word typed twice is listed twice.
    forEachFaceWordMatch(text, [&](std::string_view word) {
        if (const std::string* code = table.codeOfWord(word)) {
            runsArray.push_back(*code);
            words.insert(word);
        }
    });
    if (words.empty())
        return std::string(text);

    // A face word cannot hold "[" or "]" inside (the table's words are plain), so occurrences never
    // overlap and one pass from each "[" to the next "]" finds them all.
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    // With "[x]" known, "a[x]b" finds open 1 and close 3, writes "a" and the code, and sets copied
    // to 4; the tail "b" follows after the loop.
    for (size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
        const size_t close = text.find(']', open + 1);
        if (close == std::string_view::npos)
            break;
        const std::string_view candidate = text.substr(open, close - open + 1);
        // Goes on at the very next "[", so the "[a]" inside "[[a]" is still replaced when the same
        // word was matched elsewhere in the text.
        if (!words.contains(candidate))
            continue;
        out.append(text.substr(copied, open - copied));
        out.append(*table.codeOfWord(candidate));
        copied = close + 1;
        open = close;
    }
    out.append(text.substr(copied));
    return out;
}

std::string KRVFaceImage::faceToWord(std::string_view text)
{
    const FaceTable& table = faceTable();
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    for (size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
        const size_t close = text.find_first_of("[]", open + 1);
        if (close == std::string_view::npos)
            break;
        // A second "[" before any "]" becomes the new start, so a candidate holds no inner
        // bracket: in "[[c]" the code tried is "[c]".
        if (text[close] == '[')
            continue;
        const std::string* word = table.wordOfCode(text.substr(open, close - open + 1));
        // An unknown code stays in the text, as copied has not moved past it.
        if (!word)
            continue;
        out.append(text.substr(copied, open - copied));
        out.append(*word);
        copied = close + 1;
        open = close;
    }
    out.append(text.substr(copied));
    return out;
}

std::optional<std::string> KRVFaceImage::faceIdByFaceText(std::string_view text)
{
    if (const std::string* code = faceTable().codeOfWord(text))
        return *code;
    return std::nullopt;
}

std::optional<std::string> KRVFaceImage::faceTextByFaceId(std::string_view faceId)
{
    if (const std::string* word = faceTable().wordOfCode(faceId))
        return *word;
    return std::nullopt;
}

// Returns the text without its emoji. The ranges count UTF-16 units, hence the conversion, and a
// composed sequence is kept or dropped whole, so no joiner or modifier is left behind alone.
std::string KRVFaceImage::stringContainsEmoji(std::string_view text)
{
    const std::u16string units = base::toUtf16(text);
    std::u16string kept;
    kept.reserve(units.size());
    for (const base::Utf16Range& range : base::composedCharacterRanges(text)) {
        const std::u16string_view sequence = std::u16string_view(units).substr(range.location, range.length);
        if (!sequence.empty() && !isEmoji(sequence))
            kept.append(sequence);
    }
    return base::fromUtf16(kept);
}

bool KRVFaceImage::textViewShouldChangeTextInRange(
    const ui::TextView& textView, base::Utf16Range, const std::string&)
{
    // A text without focus accepts the change; a focused one refuses it while the keyboard reports
    // "emoji" or no language at all.
    if (!textView.isFirstResponder())
        return true;
    const std::string& language = ui::Keyboard::shared().primaryLanguage();
    return !(language.empty() || language == "emoji");
}
