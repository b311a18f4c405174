#pragma once

#include "core/util/QLLocalizable.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Texts shown as one phrase ("Follow" + "Activity"): with a space between two of them where the
// current language spaces its words (Chinese and Tibetan write them together) and neither side has one.
inline std::string joinWords(std::initializer_list<std::string_view> pieces)
{
    const auto bundle = QLLocalizable::bundle();
    const bool spaced = bundle && bundle->code() != "zh-Hans" && bundle->code() != "bo-CN";
    const auto blank = [](char c) { return c == ' ' || c == '\n'; };
    std::string out;
    for (std::string_view piece : pieces) {
        if (piece.empty())
            continue;
        if (spaced && !out.empty() && !blank(out.back()) && !blank(piece.front()))
            out += ' ';
        out += piece;
    }
    return out;
}
