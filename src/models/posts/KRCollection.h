#pragma once

#include "models/posts/PostActions.h"

// Collecting a post (kind 1) or a reply (kind 2), cancelling it and asking whether the member
// collected, as action values for postactions::send. Collecting and cancelling need a member.
namespace KRCollection {

// "lbbs/bbs_act_add" with "op" "0".
struct Collect {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply)
    {
        return postactions::readActText(reply);
    }
    static constexpr const char* kFailureText = textKey("收藏失败！");
    static constexpr const char* kLoginText = textKey("请登录后再收藏！");
    std::string kindId;
    std::string ownerUid;
    std::string uid;
    int kind = 1;
    ActionCall call() const;
};

// "lbbs/bbs_act_del", also with "op" "0".
struct Cancel {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply)
    {
        return postactions::readActText(reply);
    }
    static constexpr const char* kFailureText = textKey("取消收藏失败！");
    static constexpr const char* kLoginText = textKey("请登录后再取消收藏！");
    std::string kindId;
    std::string uid;
    int kind = 1;
    ActionCall call() const;
};

using IsCollected = postactions::ActQuestion<postactions::Act::Collect>;

} // namespace KRCollection
