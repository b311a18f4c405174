#pragma once

#include "base/Json.h"

#include <string_view>

namespace velmora::test {

// A record written in the test as JSON text.
inline base::Json record(std::string_view text)
{
    return base::parseJson(text).value();
}

} // namespace velmora::test
