/*
 * Picks a channel's home screen from the bits of its kind, adjusts the presentation for the
 * opener, and turns the result into route parameters. The two-argument rule starts from the
 * one-argument rule and changes fields of its result. The record helpers share one cache key made
 * of address, member and channel, so a lookup finds what was stored under the same three.
 */
#include "core/app/ChannelKind.h"

#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

ChannelHome channelHomeForKind(long kStatus)
{
    ChannelHome home;
    // Doubling from 1 tests the lowest bit first, so 36 (32 + 4) stops at 4 and gives the music
    // list.
    for (long candidate = 1; candidate <= 128; candidate <<= 1) {
        if (kStatus & candidate) {
            home.bit = candidate;
            break;
        }
    }
    switch (home.bit) {
    case 2:
        home.screen = "KRWaterfallVC";
        break;
    case 4:
        home.screen = "MusicListCollectionController";
        break;
    case 8:
        home.screen = "PindaoIndexViewController";
        break;
    case 128:
        home.screen = "KRVOpprovePindaoTableVc";
        home.hidesBottomBarWithBack = false;
        break;
    // Takes the bits 0, 1, 16, 32 and 64; the last three leave the bottom bar visible and add no
    // back button.
    default:
        home.screen = "HNPCircleViewController";
        home.buyMoneyPost = home.bit == 32;
        home.buyGiftPost = home.bit == 64;
        home.hidesBottomBarWithBack = home.bit != 16 && home.bit != 32 && home.bit != 64;
        break;
    }
    return home;
}

ChannelHome channelHomeForKind(long kStatus, ChannelOpener opener)
{
    ChannelHome home = channelHomeForKind(kStatus);
    const bool bounded = opener == ChannelOpener::Jump || opener == ChannelOpener::Loader;
    // The rule looks at the low eight bits alone, so 258 (256 + 2) would pass as a picture home;
    // the range test clears the screen for these two openers.
    if (bounded && (kStatus < 0 || kStatus >= 256)) {
        home.unknownKind = true;
        home.screen.clear();
    }
    if (opener == ChannelOpener::Loader) {
        home.animated = home.bit == 32 || home.bit == 64 || home.bit == 128;
        if (home.bit == 2)
            home.titleKey = textKey("图片圈子");
    }
    if (opener == ChannelOpener::Tab) {
        home.animated = false;
        home.showLeftMsgBtn = home.bit != 4 && home.bit != 128;
    }
    return home;
}

base::Json ChannelHome::parameters(const std::string& kindId, const std::string& channelName) const
{
    base::Json parameters{{"kind_id", kindId}};
    if (buyMoneyPost)
        parameters["buy_money_post"] = true;
    if (buyGiftPost)
        parameters["buy_gift_post"] = true;
    if (showLeftMsgBtn)
        parameters["show_left_msg_btn"] = true;
    if (bit == 128 && !channelName.empty())
        parameters["channel_name"] = channelName;
    return parameters;
}

std::string channelRecordKey(const std::string& channelId)
{
    return ApiUrl::channelUrlStr() + "#uid:" + BrintUtil::getUdidStr() + "#id:" + channelId;
}

std::optional<base::Json> cachedChannelRecord(const std::string& channelId)
{
    return KRVUrlCacher().queryByUrlStr(channelRecordKey(channelId));
}

base::Json channelRecordParameters(const std::string& channelId)
{
    const LastPosition& settings = LastPosition::shared();
    return {{"uid", BrintUtil::getUdidStr()}, {"id", channelId}, {"gps_lng", settings.longitudeStr()},
        {"gps_lat", settings.latitudeStr()}};
}
