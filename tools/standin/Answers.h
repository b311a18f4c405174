#pragma once

#include "base/Json.h"

#include <string>

namespace standin {

// The most rows a page of the sample's lists holds, whatever "plen" asks.
inline constexpr long long kLongestPage = 50;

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
