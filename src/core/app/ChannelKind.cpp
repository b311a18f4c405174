#include "core/app/ChannelKind.h"

ChannelHome channelHomeForKind(long kStatus)
{
    ChannelHome home;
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
    default:
        home.screen = "HNPCircleViewController";
        home.buyMoneyPost = home.bit == 32;
        home.buyGiftPost = home.bit == 64;
        home.hidesBottomBarWithBack = home.bit != 16 && home.bit != 32 && home.bit != 64;
        break;
    }
    return home;
}

base::Json ChannelHome::parameters(const std::string& kindId) const
{
    base::Json parameters{{"kind_id", kindId}};
    if (buyMoneyPost)
        parameters["buy_money_post"] = true;
    if (buyGiftPost)
        parameters["buy_gift_post"] = true;
    return parameters;
}
