#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

// One entry of the earlier tab layout, from the "tabs" setting.
struct KRTab {
    long ID = 0;
    std::string name;
    // Images of the normal and the selected state.
    std::string imgName;
    std::string imgNameSelected;
    base::Json page;

    static KRTab tabWithDic(const base::Json& dic);
    // The text {"tabs": [...]}: one tab per object element; nullopt unless it is an object whose
    // "tabs" is an array.
    static std::optional<std::vector<KRTab>> tabsWithSettingText(const std::string& text);
};
