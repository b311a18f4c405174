#pragma once

#include <string>

namespace velmora::test {

// A megabyte of text as a hostile service would send it: a sentence anyone reads, then characters of
// one to four bytes, so that a cut anywhere could fall inside a sequence.
inline std::string megabyteOfText()
{
    std::string text = "订单已支付，请勿重复提交。";
    while (text.size() < (1u << 20))
        text += "ab 中文😀é ";
    return text;
}

} // namespace velmora::test
