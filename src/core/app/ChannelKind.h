#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// Which home screen a channel gets from its record's "k_status": the first set bit of 1 … 128 decides
// (1 circle, 2 pictures, 4 FM list, 8 public channel, 16 circle, 32 and 64 the paid-reading circles,
// 128 certification); none set gives the circle. `screen` is the registered route name.
//
// Four openers apply the rule and differ only in how they show the screen: the channel opener pushes
// it animated; the loader pushes it without animation except the paid and certification homes, and
// titles the picture home; the link router presents it framed (bottom bar hidden and a back button)
// except the protected, paid and certification homes; a tab gives the circle, picture and public
// homes the message button. Only the channel opener and the loader refuse kinds outside 0 … 255.
enum class ChannelOpener { Jump, Loader, Link, Tab };

struct ChannelHome {
    std::string screen;
    long bit = 0; // the deciding bit; 0 when none is set
    // A kind outside 0 … 255 that the opener refuses: it shows "未知频道" and opens nothing.
    bool unknownKind = false;
    bool buyMoneyPost = false;
    bool buyGiftPost = false;
    // Opened over a screen (not as a tab): the bottom bar hidden and a back button.
    bool hidesBottomBarWithBack = true;
    bool animated = true;
    // The key of the localised title the screen gets; empty for none.
    std::string titleKey;
    bool showLeftMsgBtn = false;

    // The route's parameters for channel `kindId`; the name reaches the certification screen only.
    base::Json parameters(const std::string& kindId, const std::string& channelName = {}) const;
};

// The rule alone: the home and its paid flags.
ChannelHome channelHomeForKind(long kStatus);
// The rule as `opener` applies it.
ChannelHome channelHomeForKind(long kStatus, ChannelOpener opener);

// The reply-cache key of channel `channelId`'s record ("lbbs/bbs_info") for the member signed in now.
std::string channelRecordKey(const std::string& channelId);
// The record cached under that key, if any.
std::optional<base::Json> cachedChannelRecord(const std::string& channelId);
// The record request's parameters: the member, the channel and the location.
base::Json channelRecordParameters(const std::string& channelId);
