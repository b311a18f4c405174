#pragma once

#include "core/net/ActionRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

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

// A member's acts on a post (kind 1) or a reply (kind 2): praise, collect, report, and the questions
// whether the member did each. A done act carries the service's text ("msg"), which the lists show;
// `kFailureText` is what a transport failure tells, `kLoginText` (when the act has one) what the
// member hears when nobody is logged in, in which case nothing goes out (postactions::send).
std::optional<std::string> readActText(const base::Json& reply);

// "lbbs/bbs_praise_add" with the member's last known place and coordinates. No login is needed; the
// service judges repeats.
struct Praise {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply) { return readActText(reply); }
    static constexpr const char* kFailureText = "";
    std::string kindId;
    std::string ownerUid;
    std::string praiserUid;
    int kind = 1;
    ActionCall call() const;
};

// "lbbs/bbs_praise_del".
struct CancelPraise {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply) { return readActText(reply); }
    static constexpr const char* kFailureText = "";
    std::string kindId;
    std::string ownerUid;
    std::string praiserUid;
    int kind = 1;
    ActionCall call() const;
};

// "lbbs/bbs_act_add" with "op" "0".
struct Collect {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply) { return readActText(reply); }
    static constexpr const char* kFailureText = textKey("收藏失败！");
    static constexpr const char* kLoginText = textKey("请登录后再收藏！");
    std::string kindId;
    std::string ownerUid;
    std::string uid;
    int kind = 1;
    ActionCall call() const;
};

// "lbbs/bbs_act_del", also with "op" "0".
struct CancelCollection {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply) { return readActText(reply); }
    static constexpr const char* kFailureText = textKey("取消收藏失败！");
    static constexpr const char* kLoginText = textKey("请登录后再取消收藏！");
    std::string kindId;
    std::string uid;
    int kind = 1;
    ActionCall call() const;
};

// "lbbs/bbs_act_add" with "op" "1", the action collecting shares.
struct Report {
    using Data = std::string;
    static std::optional<std::string> read(const base::Json& reply) { return readActText(reply); }
    static constexpr const char* kFailureText = textKey("举报失败！");
    static constexpr const char* kLoginText = "请登录后再举报！";
    std::string kindId;
    std::string ownerUid;
    std::string uid;
    int kind = 1;
    std::string reason;
    ActionCall call() const;
};

// Whether the member did an act: "lbbs/get_user_acts" with "post_id", "uid" and "act_kind", answered
// by a key of the act's own, whatever "ret" says; no login check.
enum class Act { Praise, Collect, Report };
ActionCall actQuestionCall(const std::string& kindId, const std::string& uid, int kind);
std::optional<bool> readActAnswer(const base::Json& reply, Act act);
template <Act kAct> struct ActQuestion {
    using Data = bool;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    static constexpr const char* kFailureText = "查询失败！";
    std::string kindId;
    std::string uid;
    int kind = 1;
    ActionCall call() const { return actQuestionCall(kindId, uid, kind); }
    static std::optional<bool> read(const base::Json& reply) { return readActAnswer(reply, kAct); }
};
using IsPraised = ActQuestion<Act::Praise>;
using IsCollected = ActQuestion<Act::Collect>;
using IsReported = ActQuestion<Act::Report>;

// What the member is told of an act: the service's text of a done or refused reply, the act's
// (localised) failure text when nothing usable came back.
template <typename Act> std::string toldText(const ActionResult<typename Act::Data>& result)
{
    if (result.outcome() == ActionOutcome::Failed)
        return *Act::kFailureText ? QLLocalizable::localizedString(Act::kFailureText) : std::string();
    if constexpr (std::is_same_v<typename Act::Data, std::string>) {
        if (result.isDone())
            return result.data();
    }
    return result.message();
}

// An act that needs a member, with nobody logged in: the refusal its completion hears at once.
template <typename Act> std::optional<ActionResult<typename Act::Data>> loginRefusal()
{
    if constexpr (requires { Act::kLoginText; }) {
        if (!BrintUtil::isLogined())
            return ActionResult<typename Act::Data>::refused(
                ActionOutcome::Refused, QLLocalizable::localizedString(Act::kLoginText));
    }
    return std::nullopt;
}

// Sends `act` as ActionRequest::send does, in `scope` or, without one, for an owner that keeps the
// task; an act that needs a member sends nothing without one and tells `completion` at once.
template <typename Act>
net::HttpTask send(net::RequestScope& scope, const Act& act,
    std::function<void(const ActionResult<typename Act::Data>&)> completion)
{
    if (auto refusal = loginRefusal<Act>()) {
        if (completion)
            completion(*refusal);
        return {};
    }
    return ActionRequest::send(scope, act, std::move(completion));
}
template <typename Act>
net::HttpTask send(const Act& act, std::function<void(const ActionResult<typename Act::Data>&)> completion)
{
    if (auto refusal = loginRefusal<Act>()) {
        if (completion)
            completion(*refusal);
        return {};
    }
    return ActionRequest::send(act, std::move(completion));
}

} // namespace postactions
