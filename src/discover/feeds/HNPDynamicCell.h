#pragma once

#include "posts/public/LKDCommentListCell.h"

#include <string>

// A row of the member's own feed: the record's head, and under the title a frame with the message,
// its faces as pictures and each voice clip as a clip picture. It is the comment row under its own
// reuse name.
class HNPDynamicCell : public LKDCommentListCell {
public:
    static constexpr const char* kReuseIdentifier = "HNPDynamicCellID";

    explicit HNPDynamicCell(std::string reuseIdentifier = kReuseIdentifier)
        : LKDCommentListCell(std::move(reuseIdentifier))
    {
    }
};
