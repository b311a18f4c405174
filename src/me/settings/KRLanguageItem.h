#pragma once

#include <string>

// One row of the language page: a store code ("zh-Hans", "en", "bo-CN"; empty for a code the page
// does not know) and whether it carries the check mark.
struct KRLanguageItem {
    std::string language;
    bool isSelected = false;
};
