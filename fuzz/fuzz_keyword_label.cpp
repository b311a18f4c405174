// Any text and any word through the keyword label: the ranges are those of the word in the text's
// UTF-16; every highlighted range lies inside the text, none overlaps the one before, none starts or
// ends inside a character, and each holds exactly the word.
#include "discover/public/TRMKeywordLabel.h"

#include "FuzzQuiet.h"

#include "base/Utf16.h"
#include "gfx/AttributedString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_keyword_label {

namespace {

bool lowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// No range may cut a surrogate pair at either end.
bool splitsCharacter(const std::u16string& text, size_t index)
{
    return index < text.size() && index > 0 && lowSurrogate(text[index]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    if (size == 0)
        return 0;
    // The first byte says how long the word is; the rest after it is the text.
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t wordLength = std::min<size_t>(data[0] % 16, bytes.size());
    const std::string word(bytes.substr(0, wordLength));
    const std::string text(bytes.substr(wordLength));

    const std::u16string units = base::toUtf16(text);
    const std::u16string wordUnits = base::toUtf16(word);
    const auto ranges = TRMKeywordLabel::searchRangesForTesting(text, word);
    // The same as searching the UTF-16 of both, left to right without overlap.
    std::vector<base::Utf16Range> expected;
    if (!wordUnits.empty())
        for (size_t at = units.find(wordUnits); at != std::u16string::npos;
             at = units.find(wordUnits, at + wordUnits.size()))
            expected.push_back({at, wordUnits.size()});
    if (ranges != expected || TRMKeywordLabel::contains(text, word) != !expected.empty())
        __builtin_trap();
    size_t previousEnd = 0;
    for (const auto& range : ranges) {
        if (range.length == 0 || range.length != wordUnits.size() || range.end() > units.size())
            __builtin_trap();
        if (range.location < previousEnd)
            __builtin_trap();
        if (splitsCharacter(units, range.location) || splitsCharacter(units, range.end()))
            __builtin_trap();
        if (units.compare(range.location, range.length, wordUnits) != 0)
            __builtin_trap();
        previousEnd = range.end();
    }

    TRMKeywordLabel label;
    label.setKeyWordColor(gfx::Color::rgb(255, 0, 0));
    label.setText(text);
    label.setKeyWord(word);
    if (ranges.empty() != !label.attributedText().has_value())
        __builtin_trap();
    if (const auto& shown = label.attributedText()) {
        // The label keeps the text as an attributed text repairs it, red exactly over the ranges.
        if (shown->length() != units.size() || shown->string() != gfx::AttributedString(text).string())
            __builtin_trap();
        std::vector<bool> red(units.size(), false);
        for (const auto& range : ranges)
            std::fill_n(red.begin() + static_cast<ptrdiff_t>(range.location), range.length, true);
        for (const auto& run : shown->runs())
            for (size_t i = run.range.location; i < run.range.end(); ++i)
                if (red[i] != (run.attributes->foregroundColor == gfx::Color::rgb(255, 0, 0)))
                    __builtin_trap();
    }
    return 0;
}

} // namespace fuzz_keyword_label
