#pragma once

#include "base/Json.h"

#include <memory>
#include <optional>
#include <string>

// One channel found by a search: a record of a reply's "kind_list", each field from the key of its
// name, numbers read as their decimal text.
class TRMSearchChannelModel {
public:
    static constexpr float kChannelCellHeight = 65;

    // Never null; a record that is not an object gives an empty model.
    static std::shared_ptr<TRMSearchChannelModel> modelWithDic(const base::Json& dic);

    std::string kind_id;
    // Absent (or null) when the record names no channel.
    std::optional<std::string> bbs_kind;
    std::string create_time;
    std::string img_id;
    std::string user_num;
    std::string post_num;
    std::string reply_num;
    std::string sub_reply_num;
    std::string desc;
    std::string cur_post_num;

    // The row height, whatever the record said.
    float channelCellHeight() const { return kChannelCellHeight; }
};
