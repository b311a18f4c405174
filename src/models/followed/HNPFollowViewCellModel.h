#pragma once

#include "base/Json.h"

#include <string>

// One row of the followed-channel page: a followed channel as the service lists it.
class HNPFollowViewCellModel {
public:
    // Fills each field from the key of its name ("id" feeds ID); a missing key, null or a container
    // keeps the default. ios7time is left for the page to set.
    static HNPFollowViewCellModel modelWithDic(const base::Json& dic);

    std::string uid;
    std::string img_id;
    // Unix seconds of the channel's latest activity; 0 when unknown.
    long long create_time = 0;
    // The channel's latest post, or its description.
    std::string desc;
    std::string title;
    std::string ID;
    std::string post_id;
    std::string post_num;
    std::string unread_cnt;
    std::string cur_post_num;
    // create_time as decimal text.
    std::string ios7time;
    bool top_pindao = false;
};
