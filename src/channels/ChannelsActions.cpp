/*
 * Describes three channel requests as an address with its parameters; the two fetches also pick
 * out what their caller needs from the reply.
 */
#include "channels/ChannelsActions.h"

#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"

namespace channels {

ActionCall FetchChannelKinds::call() const
{
    return {ApiUrl::getNewPindaoKind(), {{"app_kind", appKind}, {"op", "class_list"}}};
}

std::optional<base::Json> FetchChannelKinds::read(const base::Json& reply)
{
    const base::Json* list = base::find(reply, "list");
    // A reply without a list array counts as unreadable; otherwise the whole reply is returned.
    if (!list || !list->is_array())
        return std::nullopt;
    return reply;
}

ActionCall FetchFollowedChannels::call() const
{
    return {ApiUrl::getFollowPindao(), {{"uid", uid}}};
}

std::optional<base::Json> FetchFollowedChannels::read(const base::Json& reply)
{
    // The type of "list" is not checked here.
    const base::Json* list = base::find(reply, "list");
    return list ? std::optional<base::Json>(*list) : std::nullopt;
}

ActionCall SaveChosenChannels::call() const
{
    return {ApiUrl::uploadChannelUrlStr(), {{"uid", uid}, {"list", list}}};
}

} // namespace channels
