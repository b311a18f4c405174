#pragma once

#include "models/channels/Interest.h"
#include "models/channels/Pindao.h"

#include "core/net/ActionRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Requests about one channel that several features send, as action values (ActionRequest::send).
namespace channelactions {

// A channel's record as the reply cache keeps it, with the kind that picks its home.
struct ChannelRecord {
    base::Json reply = base::Json::object();
    long kStatus = 0;
};

// Channel `channelId`'s record ("lbbs/bbs_info") for the member signed in now; a done reply is cached
// by the caller under channelRecordKey(channelId).
struct FetchChannelRecord {
    using Data = ChannelRecord;
    std::string channelId;
    ActionCall call() const;
    static std::optional<ChannelRecord> read(const base::Json& reply);
};

// A channel's settings for its edit pages ("lbbs/get_bbs_info"). A channel the reply does not give
// reads as an empty one.
struct FetchChannelInfo {
    using Data = std::shared_ptr<Pindao>;
    std::string channelId;
    ActionCall call() const;
    static std::optional<std::shared_ptr<Pindao>> read(const base::Json& reply);
};

// Mutes member `appUid` (named `userName`) in channel `kindId` for `minutes`; `uid` is the
// moderator. A done reply's data is the service's text about it.
struct MuteMember {
    using Data = std::string;
    std::string uid;
    std::string appUid;
    std::string appKind;
    std::string userName;
    std::string kindId;
    int64_t minutes = 0;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
};

// The channels a new member is offered to follow: the records as the service gives them (objects
// only), the same as interests, and the service's count.
struct FollowOffers {
    base::Json records = base::Json::array();
    std::vector<Interest> interests;
    long long size = 0;
};
struct FetchFollowOffers {
    using Data = FollowOffers;
    std::string appKind;
    ActionCall call() const;
    static std::optional<FollowOffers> read(const base::Json& reply);
};

// The member's followed channels with their counts of new posts: the reply's "list" as it stands
// (null when it has none).
struct FetchFollowedCounts {
    using Data = base::Json;
    std::string uid;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// Channels recommended near the member's last place: the whole reply, which the reply cache keeps.
struct FetchRecommendedChannels {
    using Data = base::Json;
    std::string appKind;
    std::string uid;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// A channel's pinned posts (the first three): the whole reply, whose "list" each home reads its own
// way.
struct FetchPinnedPosts {
    using Data = base::Json;
    std::string kindId;
    std::string appKind;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// The channel chooser's lists: the recommended channels, or the member's followed ones. The service
// answers them whatever its "ret": `taken` says whether it stands by the list, `nothingToList` that a
// refusal only means an empty one ("not_have").
struct ChannelChoices {
    bool taken = false;
    bool nothingToList = false;
    std::vector<std::shared_ptr<Pindao>> channels;
};
struct FetchChannelChoices {
    using Data = ChannelChoices;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    bool followed = false;
    std::string appKind;
    std::string uid;
    ActionCall call() const;
    static std::optional<ChannelChoices> read(const base::Json& reply);
};

} // namespace channelactions
