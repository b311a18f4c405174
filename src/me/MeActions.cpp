/*
 * Builds the address and parameters of three member requests with call(), and takes the useful
 * part out of a reply with read().
 */
#include "me/MeActions.h"

#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"

namespace meactions {

ActionCall FetchUserInfo::call() const
{
    return {ApiUrl::getUserInfoUrlStr(), {{"phone_uid", phoneUid}, {"all_info", true}}};
}

ActionCall FetchRoleChannels::call() const
{
    return {ApiUrl::getUserPm(), {{"uid", uid}}};
}

// The optional is always filled, so a missing list reads as no channels, not as no result.
std::optional<base::Json> FetchRoleChannels::read(const base::Json& reply)
{
    const base::Json* kinds = base::find(reply, "kind_ids");
    return kinds && kinds->is_array() ? *kinds : base::Json::array();
}

ActionCall SetAvatar::call() const
{
    return {ApiUrl::setMyTouxiangUrl(), {{"uid", uid}, {"img_id", imgId}}};
}

std::optional<std::string> SetAvatar::read(const base::Json& reply)
{
    return base::stringValue(reply, "msg");
}

} // namespace meactions
