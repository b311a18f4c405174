#pragma once

#include "core/app/KRAppSetting.h"

#include "base/Json.h"

#include <functional>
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

// Makes the current settings a copy of them with `edit` applied, as a parse would swap them in.
inline void editSetting(const std::function<void(KRAppSetting&)>& edit)
{
    KRAppSetting setting = *KRAppSetting::standardSetting();
    edit(setting);
    KRAppSetting::setStandardSetting(std::move(setting));
}

} // namespace velmora::test
