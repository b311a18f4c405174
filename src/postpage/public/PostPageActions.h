#pragma once

#include "core/net/ActionRequest.h"

#include "models/channels/Pindao.h"
#include "models/posts/Post.h"
#include "models/posts/PostActions.h"
#include "wallet/public/QMAccountInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one-off actions of the post page, each a value that sends itself through ActionRequest::send
// and reads its own reply. `uid` is the member acting. Those the channel pages send too are in
// models/posts/PostActions.h.
namespace postactions {

// Takes a post off the recommended list.
struct CancelHotPost {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string uid;
    std::string hotId;
    ActionCall call() const;
};

// Pins a recommended post to the top of the list, or unpins it (`topFlag` 0).
struct PinHotPost {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string uid;
    std::string postId;
    int32_t topFlag = 0;
    ActionCall call() const;
};

// Recommends a post, or puts it in the slide show, by `type`.
struct RecommendPost {
    using Data = ActionNone;
    std::string uid;
    std::string postId;
    int32_t type = 0;
    std::string subject;
    ActionCall call() const;
};

// Undoes RecommendPost of the same `type`.
struct CancelRecommendPost {
    using Data = ActionNone;
    std::string uid;
    std::string postId;
    int32_t type = 0;
    ActionCall call() const;
};

// Moves a post from its channel to another.
struct MovePost {
    using Data = ActionNone;
    std::string postId;
    std::string oldKindId;
    std::string newKindId;
    ActionCall call() const;
};

// Makes a post its channel's template for new posts.
struct SetPostTemplate {
    using Data = ActionNone;
    std::string postId;
    std::string kindId;
    ActionCall call() const;
};

// Who rewarded a post (the wallet's "my reward list" for its author `uid`).
struct Rewarders {
    std::vector<std::shared_ptr<Post>> list;
    int count = 0;
};
struct FetchRewardList {
    using Data = Rewarders;
    std::string uid;
    std::string appKind;
    std::string postId;
    ActionCall call() const;
    static std::optional<Rewarders> read(const base::Json& reply);
};

// The member's points account, before a reward is given.
struct FetchPointsAccount {
    using Data = QMAccountInfo;
    std::string appKind;
    ActionCall call() const;
    static std::optional<QMAccountInfo> read(const base::Json& reply);
};

// Pays an order from the member's balance; `fields` are the order's encrypted fields. Paid only on
// "ret" 1 or more.
struct PayFromBalance {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    base::Json fields;
    ActionCall call() const;
};

// Where an attachment downloads from; `fields` are the file's encrypted fields.
struct FetchAttachmentAddress {
    using Data = std::string;
    base::Json fields;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
};

// Replies to a post with a text; the place is the member's last known one.
struct ReplyToPost {
    using Data = ActionNone;
    std::string postId;
    std::string content;
    std::string uid;
    ActionCall call() const;
};

// Answers a reply with a text; the place is the member's last known one.
struct AddSubReply {
    using Data = ActionNone;
    std::string replyId;
    std::string content;
    std::string uid;
    ActionCall call() const;
};

// Deletes a reply; `uid` is its author.
struct DeleteReply {
    using Data = ActionNone;
    std::string replyId;
    std::string uid;
    ActionCall call() const;
};

// One reply of a post at `begin`, counted from the newest when `newestFirst`: the row to show again
// after it was answered. The service answers it whatever its "ret".
struct OneReply {
    // The service says there is no reply there any more.
    bool noneLeft = false;
    // The reply's record; null when the answer holds none.
    base::Json record;
};
struct FetchReplyAt {
    using Data = OneReply;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    std::string postId;
    long begin = 0;
    bool newestFirst = false;
    ActionCall call() const;
    static std::optional<OneReply> read(const base::Json& reply);
};

// A moderator's verdict on a post of a certification channel: passed (`authStatus` 1) or not, with
// the reason.
struct ReviewPost {
    using Data = ActionNone;
    std::string postId;
    int32_t authStatus = 0;
    std::string reason;
    ActionCall call() const;
};

// Tells the service the member shared a post; any answer names the points and experience it gave
// ("0" for none), even a refusal.
struct ShareReward {
    std::string point;
    std::string exp;
};
struct ReportShare {
    using Data = ShareReward;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    std::string uid;
    std::string appKind;
    std::string kindId;
    std::string postId;
    std::string postUid;
    int32_t flag = 0;
    ActionCall call() const;
    static std::optional<ShareReward> read(const base::Json& reply);
};

// The first members who praised a post: their ids, as the records give them.
struct FetchPraisers {
    using Data = std::vector<std::string>;
    std::string postId;
    ActionCall call() const;
    static std::optional<std::vector<std::string>> read(const base::Json& reply);
};

// The address a post is shared under; empty when the answer names none (the page makes its own).
struct FetchShareUrl {
    using Data = std::string;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string appKind;
    std::string postId;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
};

// The channels a post may move to: those of its channel's kind, in order. The service answers it
// whatever its "ret"; with none it says why.
struct MoveTargets {
    std::vector<std::shared_ptr<Pindao>> channels;
    std::string message;
};
struct FetchMoveTargets {
    using Data = MoveTargets;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    long kStatus = 0;
    int32_t kindId = 0;
    ActionCall call() const;
    static std::optional<MoveTargets> read(const base::Json& reply);
};

} // namespace postactions
