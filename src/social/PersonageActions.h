#pragma once

#include "models/certification/KRVMineOpproveTagModel.h"

#include "base/Json.h"
#include "core/net/ActionRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace personage {

// A reply the personal page takes: its "ret" reads as a non-zero integer.
bool succeeded(const base::Json& reply);

// A member's profile ("sns/get_user_info_wy") as the header and the friendship strip read it.
struct Profile {
    std::string name;
    int32_t userLevel = 0;
    int64_t txId = 0;
    int64_t lastTime = 0;
    bool disabletalk = false;
    // 2 friend, 1 net friend, anything else not friends.
    int64_t flag = 0;
    std::vector<KRVMineOpproveTagModel> tags;

    // Any value: what is missing or of another type reads as its default.
    static Profile fromReply(const base::Json& reply);
};

// Member `shown`'s profile as `asker` asks for it (with empty place fields): done on a non-zero "ret".
struct FetchProfile {
    using Data = Profile;
    std::string asker;
    std::string shown;
    ActionCall call() const;
    static std::optional<Profile> read(const base::Json& reply) { return Profile::fromReply(reply); }
};

// The same profile as the personal page's header takes it: any reply counts, since its tags replace the
// shown ones whatever "ret" says; only one whose "ret" is non-zero is shown, and kept whole in the reply
// cache.
struct FetchHeaderProfile {
    struct Data {
        Profile profile;
        bool succeeded = false;
        // As it came, for the reply cache.
        base::Json reply;
    };
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string asker;
    std::string shown;
    ActionCall call() const;
    static std::optional<Data> read(const base::Json& reply);
};

// The business card, at the top level of "circle/query_card" and sent to "circle/save_card".
struct BusinessCard {
    std::string name;
    std::string phone;
    // QQ numbers pass 2^31; missing or not a number reads as 0.
    int64_t qq = 0;
    std::string email;
    std::string home_addr;
    std::string desc;

    static BusinessCard fromReply(const base::Json& reply);
};

struct QueryCard {
    using Data = BusinessCard;
    std::string uid;
    ActionCall call() const;
    static std::optional<BusinessCard> read(const base::Json& reply);
};

// Saves the card as typed: the texts go out as they stand, nothing checked.
struct SaveCard {
    using Data = ActionNone;
    std::string uid;
    std::string name;
    std::string qq;
    std::string phone;
    std::string email;
    std::string homeAddr;
    std::string desc;
    ActionCall call() const;
};

// How the service answered a friend request: a missing card is told whatever "ret" says.
struct FriendAnswer {
    bool haveNoCard = false;
    bool sent = false;
    std::string msg;
};
struct MakeFriend {
    using Data = FriendAnswer;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    std::string uid;
    std::string toUid;
    int flag = 2;
    ActionCall call() const;
    static std::optional<FriendAnswer> read(const base::Json& reply);
};

struct DelFriend {
    using Data = ActionNone;
    std::string uid;
    std::string toUid;
    ActionCall call() const;
};

// Stores a new avatar image id; the done reply's "msg" is what the member reads.
struct SaveAvatar {
    using Data = std::string;
    std::string uid;
    std::string imgId;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
};

// Mutes a member in the whole community (no channel): the done reply's "msg" is shown.
struct MuteMember {
    using Data = std::string;
    std::string uid;
    std::string appUid;
    std::string appKind;
    std::string userName;
    int64_t minutes = 0;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
};

struct LiftMute {
    using Data = ActionNone;
    std::string uid;
    std::string appUid;
    std::string appKind;
    ActionCall call() const;
};

// How the service took the member's answer to a friendship request: a missing card is told whatever
// "ret" says.
struct RequestAnswer {
    bool notHaveCard = false;
    bool handled = false;
    std::string msg;
};
// Accepts ("check" 1) or ignores ("check" 2) the request `mfId`.
struct AnswerFriendRequest {
    using Data = RequestAnswer;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    std::string uid;
    std::string mfId;
    bool accept = true;
    ActionCall call() const;
    static std::optional<RequestAnswer> read(const base::Json& reply);
};

// Makes member `uid` a manager of channel `kindId`.
struct SetChannelManager {
    using Data = ActionNone;
    std::string uid;
    std::string kindId;
    ActionCall call() const;
};

// The image id of an upload's "[img:<id>]" tag: the tag without its first five characters and its
// last one; none for anything else.
std::optional<std::string> imageIdOfTag(const std::string& tag);

// One page of a group of the member's friends (kind 0 friends, 1 net friends, 2 strangers) from
// `begin`. Done carries its "list" when that is an array; any other list is a damaged reply.
struct FetchFriendGroup {
    using Data = base::Json;
    std::string uid;
    int kind = 0;
    long begin = 0;
    long length = 0;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

} // namespace personage
