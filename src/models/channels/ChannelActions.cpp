#include "models/channels/ChannelActions.h"

#include "core/app/ChannelKind.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"

namespace channelactions {

ActionCall FetchChannelRecord::call() const
{
    return {ApiUrl::channelUrlStr(), channelRecordParameters(channelId)};
}

std::optional<ChannelRecord> FetchChannelRecord::read(const base::Json& reply)
{
    return ChannelRecord{reply, base::intValue(reply, "k_status")};
}

ActionCall FetchChannelInfo::call() const
{
    return {ApiUrl::pindaoInfoUrlStr(), {{"id", channelId}}};
}

std::optional<std::shared_ptr<Pindao>> FetchChannelInfo::read(const base::Json& reply)
{
    return Pindao::getPindaoByJson(reply);
}

ActionCall MuteMember::call() const
{
    return {ApiUrl::getProhibitTalk(),
        {{"uid", uid}, {"app_uid", appUid}, {"app_kind", appKind}, {"user_name", userName},
            {"kind_id", kindId}, {"disable_time", minutes}, {"msg", ""}}};
}

std::optional<std::string> MuteMember::read(const base::Json& reply)
{
    return base::stringValue(reply, "msg");
}

ActionCall FetchFollowOffers::call() const
{
    return {ApiUrl::followGuideURL(), {{"app_kind", appKind}}};
}

std::optional<FollowOffers> FetchFollowOffers::read(const base::Json& reply)
{
    FollowOffers offers;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array()) {
        for (const base::Json& item : *list) {
            // Only objects are channels; anything else is left out of both lists alike.
            if (!item.is_object())
                continue;
            offers.records.push_back(item);
            offers.interests.push_back(Interest::modelWithDic(item));
        }
    }
    offers.size = base::longLongValue(reply, "size");
    return offers;
}

ActionCall FetchFollowedCounts::call() const
{
    return {ApiUrl::AttentionChannelUrlStr(), {{"uid", uid}}};
}

std::optional<base::Json> FetchFollowedCounts::read(const base::Json& reply)
{
    const base::Json* list = base::find(reply, "list");
    return list ? *list : base::Json();
}

ActionCall FetchRecommendedChannels::call() const
{
    const LastPosition& setting = LastPosition::shared();
    return {ApiUrl::getNewReconmmendPindaoUrlStr(),
        {{"app_kind", appKind}, {"uid", uid}, {"gps_lng", setting.longitudeStr()},
            {"gps_lat", setting.latitudeStr()}, {"begin", "0"}, {"plen", "50"}}};
}

std::optional<base::Json> FetchRecommendedChannels::read(const base::Json& reply)
{
    return reply;
}

ActionCall FetchPinnedPosts::call() const
{
    return {ApiUrl::pindaoFlagUrlStr(),
        {{"app_kind", appKind}, {"kind_id", kindId}, {"tag", "1"}, {"begin", "0"}, {"plen", "3"},
            {"need_flag", "true"}}};
}

std::optional<base::Json> FetchPinnedPosts::read(const base::Json& reply)
{
    return reply;
}

ActionCall FetchChannelChoices::call() const
{
    if (followed)
        return {ApiUrl::AttentionChannelUrlStr(), {{"uid", uid}, {"app_kind", appKind}}};
    return {ApiUrl::reconmmendPindaoUrlStr(), {{"s_tvx_kind", appKind}}};
}

std::optional<ChannelChoices> FetchChannelChoices::read(const base::Json& reply)
{
    ChannelChoices choices;
    choices.taken = retOf(reply) != 0;
    choices.nothingToList = base::intValue(reply, "not_have") == 1;
    if (const base::Json* list = base::find(reply, "list"); choices.taken && list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                choices.channels.push_back(Pindao::getPindaoByJson(item));
    return choices;
}

} // namespace channelactions
