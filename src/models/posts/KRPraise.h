#pragma once

#include "models/posts/PostActions.h"

// Praising a post (kind 1) or a reply (kind 2), cancelling it and asking whether the member praised,
// as action values for postactions::send. No login is needed for any of them; the service judges
// repeats.
namespace KRPraise {

// "lbbs/bbs_praise_add" with the member's last known place and coordinates.
struct Praise {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply)
    {
        return postactions::readActText(reply);
    }
    static constexpr const char* kFailureText = "";
    std::string kindId;
    std::string ownerUid;
    std::string praiserUid;
    int kind = 1;
    ActionCall call() const;
};

// "lbbs/bbs_praise_del".
struct Cancel {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply)
    {
        return postactions::readActText(reply);
    }
    static constexpr const char* kFailureText = "";
    std::string kindId;
    std::string ownerUid;
    std::string praiserUid;
    int kind = 1;
    ActionCall call() const;
};

using IsPraised = postactions::ActQuestion<postactions::Act::Praise>;

} // namespace KRPraise
