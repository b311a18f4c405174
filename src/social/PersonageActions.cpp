/*
 * Turns member, card, friendship and mute actions into service calls and reads their replies into
 * plain values. Each action's call() pairs an address with a parameter object built from the
 * action's fields, and read(), where there is one, maps the reply. The readers share textOf for
 * texts and succeeded for the "ret" test. Nothing is stored between calls.
 */
#include "social/PersonageActions.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"

namespace personage {

namespace {

std::string textOf(const base::Json& reply, const char* key)
{
    // A key that holds null reads like a missing one, as an empty string.
    const base::Json* value = base::find(reply, key);
    return value && !value->is_null() ? base::stringValue(*value) : "";
}

} // namespace

bool succeeded(const base::Json& reply)
{
    return retOf(reply) != 0;
}

Profile Profile::fromReply(const base::Json& reply)
{
    Profile profile;
    // A reply that isn't an object gives a profile of defaults, so callers can't tell it from an
    // empty one by the profile alone.
    if (!reply.is_object())
        return profile;
    profile.name = textOf(reply, "name");
    profile.userLevel = base::intValue(reply, "user_level");
    profile.txId = base::longLongValue(reply, "tx_id");
    profile.lastTime = base::longLongValue(reply, "last_time");
    profile.disabletalk = base::longLongValue(reply, "disabletalk") != 0;
    profile.flag = base::longLongValue(reply, "flag");
    // Without a "user_group" the tags stay empty; they are not carried over from an earlier
    // profile.
    if (const base::Json* group = base::find(reply, "user_group"))
        profile.tags = KRVMineOpproveTagModel::modelsWithArray(*group);
    return profile;
}

namespace {

base::Json profileParameters(const std::string& asker, const std::string& shown)
{
    // An empty `shown` is asked for as member "0". Both profile fetches build their parameters
    // here, so a change affects the page and its header alike.
    return {{"uid", asker}, {"to_uid", shown.empty() ? "0" : shown}, {"gps_lng", ""}, {"gps_lat", ""},
        {"addr", ""}};
}

} // namespace

ActionCall FetchProfile::call() const
{
    return {ApiUrl::userInfoWYUrlStr(), profileParameters(asker, shown)};
}

ActionCall FetchHeaderProfile::call() const
{
    return {ApiUrl::userInfoWYUrlStr(), profileParameters(asker, shown)};
}

std::optional<FetchHeaderProfile::Data> FetchHeaderProfile::read(const base::Json& reply)
{
    // Never empty: a failed reply still yields Data, and the caller has to look at its `succeeded`
    // flag before showing the profile.
    return Data{Profile::fromReply(reply), succeeded(reply), reply};
}

BusinessCard BusinessCard::fromReply(const base::Json& reply)
{
    BusinessCard card;
    if (!reply.is_object())
        return card;
    card.name = textOf(reply, "name");
    card.phone = textOf(reply, "phone");
    card.qq = base::longLongValue(reply, "qq");
    card.email = textOf(reply, "email");
    card.home_addr = textOf(reply, "home_addr");
    card.desc = textOf(reply, "desc");
    return card;
}

ActionCall QueryCard::call() const
{
    return {ApiUrl::getMyCardUrlStr(), {{"uid", uid}}};
}

std::optional<BusinessCard> QueryCard::read(const base::Json& reply)
{
    return BusinessCard::fromReply(reply);
}

ActionCall SaveCard::call() const
{
    // SaveCard has no field for "short_num", so the same fixed text goes out with every save.
    return {ApiUrl::saveMyCardUrlStr(),
        {{"uid", uid}, {"name", name}, {"qq", qq}, {"phone", phone}, {"email", email},
            {"home_addr", homeAddr}, {"desc", desc}, {"short_num", "10000"}}};
}

ActionCall MakeFriend::call() const
{
    // The flag travels as text, so the default 2 is sent as "2".
    return {ApiUrl::makeFriendUrlStr(), {{"uid", uid}, {"to_uid", toUid}, {"flag", std::to_string(flag)}}};
}

std::optional<FriendAnswer> MakeFriend::read(const base::Json& reply)
{
    FriendAnswer answer;
    // Read independently of "ret", so `haveNoCard` and `sent` are separate answers and neither
    // implies the other.
    answer.haveNoCard = base::longLongValue(reply, "have_no_card") != 0;
    answer.sent = succeeded(reply);
    answer.msg = textOf(reply, "msg");
    return answer;
}

ActionCall AnswerFriendRequest::call() const
{
    return {
        ApiUrl::dealMakeFriendReqUrlStr(), {{"uid", uid}, {"mf_id", mfId}, {"check", accept ? "1" : "2"}}};
}

std::optional<RequestAnswer> AnswerFriendRequest::read(const base::Json& reply)
{
    RequestAnswer answer;
    // This reply's key is "not_have_card", while MakeFriend reads "have_no_card"; the two readers
    // can't share one key.
    answer.notHaveCard = base::longLongValue(reply, "not_have_card") != 0;
    answer.handled = succeeded(reply);
    answer.msg = textOf(reply, "msg");
    return answer;
}

ActionCall SetChannelManager::call() const
{
    return {ApiUrl::setChannelManagerUrlStr(), {{"uid", uid}, {"kind_id", kindId}}};
}

ActionCall DelFriend::call() const
{
    return {ApiUrl::delFriendUrlStr(), {{"uid", uid}, {"to_uid", toUid}}};
}

ActionCall SaveAvatar::call() const
{
    return {ApiUrl::setMyTouxiangUrl(), {{"uid", uid}, {"img_id", imgId}}};
}

std::optional<std::string> SaveAvatar::read(const base::Json& reply)
{
    // A done reply without a "msg" gives an empty string, not nullopt, so it still counts as read.
    return textOf(reply, "msg");
}

ActionCall MuteMember::call() const
{
    return {ApiUrl::getProhibitTalk(),
        {{"uid", uid}, {"app_uid", appUid}, {"app_kind", appKind}, {"user_name", userName},
            {"disable_time", minutes}, {"msg", ""}}};
}

std::optional<std::string> MuteMember::read(const base::Json& reply)
{
    return textOf(reply, "msg");
}

ActionCall LiftMute::call() const
{
    return {ApiUrl::getProhibitTalkCancel(), {{"uid", uid}, {"app_uid", appUid}, {"app_kind", appKind}}};
}

std::optional<std::string> imageIdOfTag(const std::string& tag)
{
    // The shortest tag accepted is 7 characters, as in "[img:7]". The size test also keeps the
    // subtraction below from wrapping round.
    if (tag.size() < 7 || tag.compare(0, 5, "[img:") != 0 || tag.back() != ']')
        return std::nullopt;
    // Six characters are not part of the id, five in front and one behind: "[img:123]" has 9, so 3
    // are taken from position 5, giving "123".
    std::string id = tag.substr(5, tag.size() - 6);
    // Only digits pass, so "[img:1a]" gives none. The id stays text, so leading zeros survive and
    // a long id can't overflow.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return id;
}

ActionCall FetchFriendGroup::call() const
{
    // The kind chooses the address and is not sent as a parameter; the page length goes out twice,
    // as "len" and "plen".
    return {ApiUrl::friendListUrlStr(kind), {{"uid", uid}, {"begin", begin}, {"len", length}, {"plen", length}}};
}

std::optional<base::Json> FetchFriendGroup::read(const base::Json& reply)
{
    const base::Json* list = base::find(reply, "list");
    // An empty array passes and is an empty page; only a missing list or another type is refused.
    if (!list || !list->is_array())
        return std::nullopt;
    return *list;
}

} // namespace personage
