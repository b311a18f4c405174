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

    // Any value: what is null, missing or not a dictionary reads as empty.
    static KRVMineOpproveTagModel modelWithDic(const base::Json& dic);
    // Every object item of a "user_group" array, in order; none when it is not an array.
    static std::vector<KRVMineOpproveTagModel> modelsWithArray(const base::Json& array);
};
