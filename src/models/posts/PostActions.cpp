#include "models/posts/PostActions.h"

#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"

namespace postactions {

ActionCall SetPostFlag::call() const
{
    return {set ? ApiUrl::getSetPostTop() : ApiUrl::getCancelPostTop(),
        {{"uid", uid}, {"post_id", postId}, {"flag", flag}}};
}

ActionCall DeletePost::call() const
{
    return {ApiUrl::delPostUrlStr(), {{"post_id", postId}, {"uid", uid}}};
}

std::optional<std::string> readActText(const base::Json& reply)
{
    return base::stringOr(reply, "msg", "");
}

namespace {

// The praise and its cancel name the same four keys; only the praise adds the place.
base::Json praiseParameters(
    const std::string& kindId, const std::string& ownerUid, const std::string& praiserUid, int kind)
{
    return {{"support_id", kindId}, {"be_praised_uid", ownerUid}, {"praise_uid", praiserUid},
        {"praise_kind", std::to_string(kind)}};
}

} // namespace

ActionCall Praise::call() const
{
    const LastPosition& setting = LastPosition::shared();
    base::Json parameters = praiseParameters(kindId, ownerUid, praiserUid, kind);
    parameters["addr"] = setting.address;
    parameters["gps_lng"] = setting.longitudeStr();
    parameters["gps_lat"] = setting.latitudeStr();
    return {ApiUrl::addPraiseUrlStr(), std::move(parameters)};
}

ActionCall CancelPraise::call() const
{
    return {ApiUrl::deletePraiseUrlStr(), praiseParameters(kindId, ownerUid, praiserUid, kind)};
}

ActionCall Collect::call() const
{
    return {ApiUrl::collectionAndReportPostUrlStr(),
        {{"post_id", kindId}, {"owner_uid", ownerUid}, {"uid", uid}, {"op", "0"}, {"reason", ""},
            {"act_kind", std::to_string(kind)}}};
}

ActionCall CancelCollection::call() const
{
    return {ApiUrl::cancelCollectionUrlStr(),
        {{"post_id", kindId}, {"uid", uid}, {"op", "0"}, {"act_kind", std::to_string(kind)}}};
}

ActionCall Report::call() const
{
    return {ApiUrl::collectionAndReportPostUrlStr(),
        {{"post_id", kindId}, {"owner_uid", ownerUid}, {"uid", uid}, {"op", "1"}, {"reason", reason},
            {"act_kind", std::to_string(kind)}}};
}

ActionCall actQuestionCall(const std::string& kindId, const std::string& uid, int kind)
{
    return {ApiUrl::checkUserPostManagerUrlStr(),
        {{"post_id", kindId}, {"uid", uid}, {"act_kind", std::to_string(kind)}}};
}

std::optional<bool> readActAnswer(const base::Json& reply, Act act)
{
    const char* key = act == Act::Praise ? "isSupport" : act == Act::Collect ? "isCollect" : "isReport";
    return base::longLongValue(reply, key) != 0;
}

} // namespace postactions
