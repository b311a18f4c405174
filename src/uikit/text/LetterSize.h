#pragma once

#include "gfx/Font.h"
#include "gfx/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

// Letters of one height across scripts: Tibetan's are much smaller at one size than Chinese or Latin
// ones, so a word set at the design's size can be too small to read beside its neighbours.
namespace LetterSize {

// How tall the ink of one line of the text is in the system font of `size`.
inline double inkHeight(std::string_view text, double size)
{
    return gfx::fitText(text, gfx::Font::systemFont(size), {0, 0}, {.lineLimit = 1}).ink.height();
}

// The system font size at which the text's letters stand about as tall as `reference`'s at
// `referenceSize`: `size` for a text whose letters already do (within a tenth), else larger, never above
// `largest`.
inline double matching(
    std::string_view text, double size, std::string_view reference, double referenceSize, double largest)
{
    const double own = inkHeight(text, size);
    const double wanted = inkHeight(reference, referenceSize);
    if (own <= 0 || own >= wanted * 0.9)
        return size;
    return std::min(largest, std::round(size * wanted / own));
}

// The system font size at which a Tibetan text's letters stand about as tall as `reference`'s at
// `referenceSize`, never above `largest`; `size` for a text of another script. Tibetan's tall letters
// and marks (la, vowel signs, the shad) make a word's ink as tall as a Chinese one while the body of
// most of its letters is half that: "ma", a letter of the body's height only, stands for the word.
inline double tibetanMatching(
    std::string_view text, double size, std::string_view reference, double referenceSize, double largest)
{
    // U+0F00 to U+0FFF, three bytes in UTF-8 led by E0 BC to E0 BF.
    bool tibetan = false;
    for (size_t i = 0; i + 1 < text.size() && !tibetan; ++i)
        tibetan = static_cast<unsigned char>(text[i]) == 0xE0
            && static_cast<unsigned char>(text[i + 1]) >= 0xBC
            && static_cast<unsigned char>(text[i + 1]) <= 0xBF;
    if (!tibetan)
        return size;
    const double body = inkHeight("\u0f58", size);
    const double wanted = inkHeight(reference, referenceSize);
    if (body <= 0 || body >= wanted * 0.9)
        return size;
    return std::min(largest, std::round(size * wanted / body));
}

} // namespace LetterSize
