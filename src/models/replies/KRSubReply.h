#pragma once

#include "models/replies/KRPost.h"

#include "base/Json.h"
#include "gfx/Geometry.h"

#include <memory>
#include <optional>
#include <string>

// One answer to a reply, shown as one line under it. The display line starts with the name and ends
// with the friendly time: the row colours them by those lengths.
class KRSubReply : public KRPost {
public:
    long ID = 0;
    std::optional<std::string> content;
    long createTime = 0;
    long userImageID = 0;
    long uid = 0;
    std::optional<std::string> userName;
    std::string combinationContent;
    std::string combinationCreateTime;
    // Size of the laid-out display line; the origin stays (0, 0).
    gfx::Rect rect;

    // Any value: keys that are null or missing read as 0 or no text.
    static std::shared_ptr<KRSubReply> subReplyFromJson(const base::Json& json);
};
