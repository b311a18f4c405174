#pragma once

#include "models/replies/KRPost.h"
#include "models/replies/KRSubReply.h"

#include "richtext/core/KRCoreText.h"

#include "base/Json.h"
#include "gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One reply of a post with its sub-replies. Every key reads as 0, false or no text when it is null or
// missing.
class KRReply : public KRPost {
public:
    int64_t ID = 0;
    std::optional<std::string> content;
    long createTime = 0;
    int64_t userImageID = 0;
    long uid = 0;
    std::optional<std::string> userName;
    bool isPraised = false;
    long praiseNumber = 0;
    // 0 when the service gave no floor number.
    long layerNumber = 0;
    base::Json imageWHs = base::Json::object();
    // No list when "sub_list" is null or missing, an empty one when it is an empty array.
    std::optional<std::vector<std::shared_ptr<KRSubReply>>> subReplys;
    // The text split into elements and sized for the page, set by the post page.
    KRCoreTextArray regularMatchArray;
    // Laid-out frame of the reply text, set by the post page.
    gfx::Rect rect;
    int32_t grade = 0;
    base::Json pm;

    // Any value: a value that is not an object gives an empty reply.
    static std::shared_ptr<KRReply> replyFromJson(const base::Json& json);

    // Appends a page of replies to the flat list: each reply's row, then its sub-replies' rows, with
    // ordinals continuing after the last row already in the list.
    static void appendToFlatList(
        std::vector<std::shared_ptr<KRPost>>& flatList, const std::vector<std::shared_ptr<KRReply>>& page);
};
