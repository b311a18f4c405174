#pragma once

#include <string>

// One posting-rule row of the channel-rule editor; the editor sums the chosen rows' values.
class PindaoSetting {
public:
    std::string title;
    std::string desc;
    // The rule's kind bit while chosen, 0 while not.
    long value = 0;

    // The titles of the five rule bits set in `value`, in bit order, joined by ",": 3 -> "匿名,图片".
    // Paid and certification bits add nothing.
    static std::string pindaoSettingTitleByValue(long value);
};
