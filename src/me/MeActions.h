#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>
#include <string>

// The me tab's requests as action values (ActionRequest::send): its pages take the results, never a
// reply's "ret" or "msg".
namespace meactions {

// The member's own record ("c/get_user_info" with "all_info"). Done carries the reply, which is the
// record.
struct FetchUserInfo {
    using Data = base::Json;
    std::string phoneUid;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

// The channels where the member holds a role ("c/user_pm"): its "kind_ids" as they came when they are
// a list, else an empty list.
struct FetchRoleChannels {
    using Data = base::Json;
    std::string uid;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// The member's avatar set to an uploaded picture. Done carries the service's text, which the page
// shows either way.
struct SetAvatar {
    using Data = std::string;
    std::string uid;
    std::string imgId;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
};

} // namespace meactions
