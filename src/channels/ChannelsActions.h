#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>
#include <string>

// Requests the channel screens send, as action values (ActionRequest::send).
namespace channels {

// The community's channel categories ("op" "class_list"): the whole reply, which the category cache
// keeps; one without a "list" array is damaged.
struct FetchChannelKinds {
    using Data = base::Json;
    std::string appKind;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// The channels member `uid` follows ("ret" 1 or more): done carries the reply's "list"; a reply without
// one is damaged.
struct FetchFollowedChannels {
    using Data = base::Json;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string uid;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// Saves the channels the follow guide's member `uid` chose (`list`: the chosen entries as a JSON text).
// The guide goes on whatever the answer.
struct SaveChosenChannels {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string uid;
    std::string list;
    ActionCall call() const;
};

} // namespace channels
