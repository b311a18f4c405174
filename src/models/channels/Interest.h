#pragma once

#include "base/Json.h"

#include <string>

// One channel the follow guide offers a new member.
struct Interest {
    // The fields of one offered item by name; a missing or mistyped value keeps its default.
    static Interest modelWithDic(const base::Json& dic);

    // Chosen in advance: the service recommends it.
    bool tj_kind = false;
    std::string img_id;
    // The channel's name.
    std::string bbs_kind;
    std::string desc;
    long long kind_id = 0;
};
