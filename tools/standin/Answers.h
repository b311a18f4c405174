#pragma once

#include "base/Json.h"

#include <string>

namespace standin {

// The most rows a page of the sample's lists holds, whatever "plen" asks.
inline constexpr long long kLongestPage = 50;

// The largest number a count parameter reads as.
inline constexpr long long kFurthest = 1000000000;

// A count parameter ("begin", "plen", "index", …): its decimal digits as a number, at most `most`;
// `fallback` when it is missing or not plain digits (signed, spaced, a word).
inline long long countParam(const std::string& text, long long fallback, long long most = kFurthest)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    long long value = 0;
    for (const char digit : text) {
        value = value * 10 + (digit - '0');
        if (value >= most)
            return most;
    }
    return value;
}

// The service's refusal of an action, with its reason.
inline base::Json refusal(const std::string& message)
{
    return {{"ret", 0}, {"msg", message}};
}

// The service's plain success, with its message.
inline base::Json done(const std::string& message)
{
    return {{"ret", 1}, {"msg", message}};
}

} // namespace standin
