/*
 * Describes the requests of the post page as small actions, each turning its own fields into a
 * path, a parameter object and sometimes a base address. Nothing is sent here: call() only builds
 * the request, and where an action has a read(), that turns the JSON reply into a typed result.
 * The readers that go through a list skip entries that are not objects and still return a value
 * when the list is missing, so callers must check the result for emptiness and not just the
 * optional.
 */
#include "postpage/public/PostPageActions.h"

#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"

namespace postactions {

ActionCall CancelHotPost::call() const
{
    return {ApiUrl::getHot_Cancel(), {{"uid", uid}, {"hot_id", hotId}}};
}

ActionCall PinHotPost::call() const
{
    return {ApiUrl::getHotPostTop(),
        {{"uid", uid}, {"post_id", postId}, {"type", 0}, {"op", "zd"}, {"top_flag", topFlag}}};
}

ActionCall RecommendPost::call() const
{
    return {ApiUrl::getTopPostRecommend(),
        {{"post_id", postId}, {"uid", uid}, {"type", type}, {"top_flag", 0}, {"sort_num", 0},
            {"subject", subject}}};
}

ActionCall CancelRecommendPost::call() const
{
    return {ApiUrl::topPostCancelStr(), {{"post_id", postId}, {"uid", uid}, {"type", type}}};
}

ActionCall MovePost::call() const
{
    return {ApiUrl::moveChannelStr(),
        {{"post_id", postId}, {"old_kind_id", oldKindId}, {"new_kind_id", newKindId}}};
}

ActionCall SetPostTemplate::call() const
{
    return {ApiUrl::setChannelPostStr(), {{"post_id", postId}, {"kind_id", kindId}}};
}

ActionCall FetchRewardList::call() const
{
    // The third value replaces the default base address, since this path belongs to another one.
    return {ApiUrl::getMyRewardList(), {{"uid", uid}, {"app_kind", appKind}, {"post_id", postId}},
        ApiUrl::getQMBaseUrl()};
}

std::optional<Rewarders> FetchRewardList::read(const base::Json& reply)
{
    Rewarders rewarders;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                rewarders.list.push_back(Post::getPostByJson(item));
    // The count is the server's own figure and is not derived from the list, so the two can differ
    // when entries are skipped or only part of the list is sent.
    rewarders.count = base::intValue(reply, "count");
    return rewarders;
}

ActionCall FetchPointsAccount::call() const
{
    return {
        ApiUrl::getQMAccountInfo(), {{"app_kind", appKind}, {"currency_type", 1}}, ApiUrl::getQMBaseUrl()};
}

std::optional<QMAccountInfo> FetchPointsAccount::read(const base::Json& reply)
{
    return QMAccountInfo::modelWithDic(reply);
}

ActionCall PayFromBalance::call() const
{
    // The fields go out exactly as the caller filled them; nothing is added or checked here.
    return {ApiUrl::getTransactionPaymentStr(), fields, ApiUrl::getQMTestBaseUrl()};
}

ActionCall FetchAttachmentAddress::call() const
{
    // The path is empty because the base address already includes the action.
    return {"", fields, ApiUrl::v1BaseWithAction(ApiUrl::AttachmentToDownloadTheSecretKey())};
}

std::optional<std::string> FetchAttachmentAddress::read(const base::Json& reply)
{
    return base::stringValue(reply, "download_url");
}

ActionCall ReplyToPost::call() const
{
    const LastPosition& setting = LastPosition::shared();
    // The voice fields go out empty, so the reply carries only its text, along with the last known
    // position.
    return {ApiUrl::replyPlusUrlStr(),
        {{"post_id", postId}, {"content", content}, {"uid", uid}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
            {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()},
            {"addr", setting.address}}};
}

ActionCall AddSubReply::call() const
{
    const LastPosition& setting = LastPosition::shared();
    return {ApiUrl::subReplyPlusUrlStr(),
        {{"reply_id", replyId}, {"content", content}, {"uid", uid}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
            {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()},
            {"addr", setting.address}}};
}

ActionCall DeleteReply::call() const
{
    return {ApiUrl::deleReply1UrlStr(), {{"reply_id", replyId}, {"uid", uid}}};
}

ActionCall FetchReplyAt::call() const
{
    // The direction changes only the address. The position is sent as it is, so the same begin can
    // name a different reply in each order, and a length of 1 asks for just that one.
    return {newestFirst ? ApiUrl::postLastReplysUrlStr() : ApiUrl::postReplysUrlStr(),
        {{"post_id", postId}, {"begin", std::to_string(begin)}, {"len", "1"}, {"need_imgs", "yes"}}};
}

std::optional<OneReply> FetchReplyAt::read(const base::Json& reply)
{
    OneReply one;
    // The end is reported only when ret is 0 and not_have is present and equal to 1. A failed
    // reply therefore never passes for the end of the list.
    one.noneLeft
        = retOf(reply) == 0 && base::has(reply, "not_have") && base::longLongValue(reply, "not_have") == 1;
    // Only the first entry is taken. With a missing or empty list the record keeps its initial
    // state, whatever noneLeft says.
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array() && !list->empty())
        one.record = list->front();
    return one;
}

ActionCall ReviewPost::call() const
{
    // The service reads the pass under its own misspelt keys.
    const bool pass = authStatus == 1;
    // An authStatus of 1 sends "app_king" and "reson"; any other value, such as 0 or 2, sends
    // "app_kind" and "reason". The values under them are the same either way.
    return {"",
        {{"post_id", postId}, {pass ? "app_king" : "app_kind", QuilTools::getApp_kind()},
            {"uid", BrintUtil::getUdidStr()}, {pass ? "reson" : "reason", reason},
            {"s_id", BrintUtil::getSessionIdStr()}, {"auth_status", authStatus}},
        ApiUrl::v1BaseWithAction(ApiUrl::getLbbs_auth_post())};
}

ActionCall ReportShare::call() const
{
    return {ApiUrl::getSharePostMsgPointExpStr(),
        {{"uid", uid}, {"app_kind", appKind}, {"kind_id", kindId}, {"post_id", postId}, {"post_uid", postUid},
            {"flag", flag}}};
}

std::optional<ShareReward> ReportShare::read(const base::Json& reply)
{
    // A reward the reply leaves out reads as "0", so both texts can be shown without a check.
    return ShareReward{base::stringOr(reply, "point", "0"), base::stringOr(reply, "exp", "0")};
}

ActionCall FetchPraisers::call() const
{
    // Asks for ten entries from index 0; there is no way here to ask for a later page.
    return {ApiUrl::praiseUserListUrlStr(),
        {{"support_id", postId}, {"praise_kind", "1"}, {"index", "0"}, {"size", "10"}}};
}

std::optional<std::vector<std::string>> FetchPraisers::read(const base::Json& reply)
{
    std::vector<std::string> uids;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                uids.push_back(Post::getPostByJson(item)->uid);
    // Only the uid of each parsed record is kept, in the order of the reply.
    return uids;
}

ActionCall FetchShareUrl::call() const
{
    return {ApiUrl::getShareUrl(), {{"app_kind", appKind}, {"post_id", postId}}};
}

std::optional<std::string> FetchShareUrl::read(const base::Json& reply)
{
    const base::Json* address = base::find(reply, "url");
    // A missing or non-text url gives an empty string inside a filled optional, so the caller has
    // to test the string itself.
    return address && address->is_string() ? address->get<std::string>() : std::string();
}

ActionCall FetchMoveTargets::call() const
{
    return {ApiUrl::getChannelKindUrlStr(), {{"k_status", kStatus}, {"kind_id", kindId}}};
}

std::optional<MoveTargets> FetchMoveTargets::read(const base::Json& reply)
{
    MoveTargets targets;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                targets.channels.push_back(Pindao::getPindaoByJson(item));
    // The server's message is kept only when no channel was read, to explain the empty list;
    // otherwise it stays unset.
    if (targets.channels.empty())
        targets.message = replyMessage(reply);
    return targets;
}

} // namespace postactions
