#pragma once

#include "models/posts/PostActions.h"

// Reporting a post (kind 1) or a reply (kind 2) and asking whether the member reported it, as action
// values for postactions::send. Reporting needs a member.
namespace KRReport {

// "lbbs/bbs_act_add" with "op" "1", the action collecting shares.
struct Report {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply)
    {
        return postactions::readActText(reply);
    }
    static constexpr const char* kFailureText = textKey("举报失败！");
    static constexpr const char* kLoginText = "请登录后再举报！";
    std::string kindId;
    std::string ownerUid;
    std::string uid;
    int kind = 1;
    std::string reason;
    ActionCall call() const;
};

using IsReported = postactions::ActQuestion<postactions::Act::Report>;

} // namespace KRReport
