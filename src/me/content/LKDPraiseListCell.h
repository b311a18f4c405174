#pragma once

#include "posts/public/FeedRecordCell.h"

// A praise received: the member's round head, name and time, and what was praised.
class LKDPraiseListCell : public FeedRecordCell {
public:
    static constexpr const char* kReuseIdentifier = "LKDPraiseListCell";

    LKDPraiseListCell()
        : FeedRecordCell(kReuseIdentifier)
    {
    }
};
