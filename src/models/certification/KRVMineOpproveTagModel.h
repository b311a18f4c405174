#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

// One certification tag of a member in a channel, from an item of "user_group".
struct KRVMineOpproveTagModel {
    std::string label_name;
    // Hex colour text; may be empty.
    std::string label_color;
    // The text shown on the tag.
    std::string group_name;
    // The certification channel's id in decimal.
    std::string kind_id;

    // An empty colour draws the tag in this neutral grey.
    static constexpr const char* kNeutralColor = "e2e2e2";

    // The one rule every tag button follows: caption, background colour (hex text) and button tag.
    const std::string& caption() const { return group_name; }
    std::string tagColor() const { return label_color.empty() ? kNeutralColor : label_color; }
    // A neutral tag is captioned in black, a coloured one in white.
    bool isNeutral() const { return label_color.empty(); }
    // The certification channel's id as a button tag: the leading integer of `kind_id`, 0 for none.
    int buttonTag() const;

    // Any value: what is null, missing or not a dictionary reads as empty.
    static KRVMineOpproveTagModel modelWithDic(const base::Json& dic);
    // Every object item of a "user_group" array, in order; none when it is not an array.
    static std::vector<KRVMineOpproveTagModel> modelsWithArray(const base::Json& array);
};
