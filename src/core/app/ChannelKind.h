#pragma once

#include "base/Json.h"

#include <string>

// Which home screen a channel gets from its record's "k_status": the first set bit of 1 … 128 decides
// (1 circle, 2 pictures, 4 FM list, 8 public channel, 16 circle, 32 and 64 the paid-reading circles,
// 128 certification); none set gives the circle. `screen` is the registered route name.
struct ChannelHome {
    std::string screen;
    long bit = 0; // the deciding bit; 0 when none is set
    bool buyMoneyPost = false;
    bool buyGiftPost = false;
    // Opened over a screen (not as a tab): the bottom bar hidden and a back button.
    bool hidesBottomBarWithBack = true;

    // The route's parameters for channel `kindId`.
    base::Json parameters(const std::string& kindId) const;
};

ChannelHome channelHomeForKind(long kStatus);
