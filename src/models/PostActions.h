#pragma once

#include "core/net/ActionRequest.h"

#include <cstdint>
#include <string>

// A moderator's one-off actions on a post that both the post page and the channel pages send, as
// action values (ActionRequest::send). `uid` is the member acting unless said otherwise.
namespace postactions {

// Sets or clears one of a post's flags (top of channel, elite, hot, no comments).
struct SetPostFlag {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string uid;
    std::string postId;
    int32_t flag = 0;
    bool set = true;
    ActionCall call() const;
};

// Deletes a post; `uid` is its author.
struct DeletePost {
    using Data = ActionNone;
    std::string postId;
    std::string uid;
    ActionCall call() const;
};

} // namespace postactions
