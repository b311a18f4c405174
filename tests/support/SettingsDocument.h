#pragma once

#include "base/Json.h"

#include <initializer_list>
#include <utility>

namespace velmora::test {

// The settings document as the service sends it and the client stores it:
// {"ret": 1, "list": [{"key": <key>, "setting": <value>}, ...]}, entries in the order given.
inline base::Json settingsDocument(std::initializer_list<std::pair<const char*, base::Json>> entries)
{
    base::Json list = base::Json::array();
    for (const auto& [key, setting] : entries)
        list.push_back({{"key", key}, {"setting", setting}});
    return {{"ret", 1}, {"list", std::move(list)}};
}

} // namespace velmora::test
