#pragma once

#include "standin/StandinServer.h"

#include "base/Json.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

// The members' personal pages. From members.json (names and avatars) and people.json:
// {"profiles": {uid: {"user_level", "last_ago" (seconds before the reply), "user_group": [tag]}},
//  "cards": {uid: card}, "friends": [[uid, uid, flag]], "feeds": {uid: [item with "ago"]},
//  "visits": {uid: [{"uid", "ago", "title"}]}}. It keeps what members change:
//   "sns/get_user_info_wy"   the profile of "to_uid" with the asker's "flag" and "disabletalk";
//                            each page a member opens records one visit (the latest per visitor)
//   "sns/make_friend_req"    "have_no_card" while the asker has no card; else the request is kept
//   "sns/del_friend"         ends the friendship
//   "circle/save_card"       the session member's card; "circle/query_card" gives name and
//                            introduction to all, the rest to the member and friends of flag 2
//   "sns/save_tx_imgid"      the session member's new avatar, everywhere this module answers
//   "app/app_user_shutup"    without "kind_id": a mute in the whole community, for a session member
//                            of permission 0 to 2; "app/app_shutup_cancel" lifts it
//   "c/user_feeds_src", "sns/get_visitors"  a member's dynamics and visitors, paged
// Finding members (SampleFriends.cpp), from people.json's "requests": [{"from", "to", "flag", "ago"}],
// "marks": {uid: {friend uid: {"nf_new", "gf_new"}}} (unlisted friends: both null), "strangers":
// {uid: [uid]}, "nearby": [{"uid", "metres", "ago"}] and "recommend": {uid: [{"uid", "dynamic"}]}:
//   "sns/good_friends", "sns/net_friends", "sns/unkown_friends"  the asker's groups, by "begin"/"len"
//   "sns/get_mkf_reqs"       the requests sent to the asker, newest first
//   "sns/rsp_mkf_req"        "check" 1 makes the two friends at the request's strength (the asker
//                            needs a card: else "not_have_card" 1), 2 drops the request
//   "c/nearby_users"         the members placed around the sent position, nearest first
//   "sns/recommend_friends"  the asker's recommended members, "not_have" 1 at the end
//   "sns/search_users"       members whose name holds "key" (every member for ""), 20 a page
// Pending requests and new friends also count in the user-status reply ("freq_cnt", "gf_new", "nf_new").
// The acting member is always the session's, whatever "uid" a request claims.
class SamplePeople {
public:
    struct Member {
        std::string name;
        std::string imgId;
    };
    // What the request layer knows of the asker: the session's member ("" for none) and their
    // permission (-1 none).
    struct Asker {
        std::string uid;
        long long pm = -1;
    };

    void load(const base::Json& members, const base::Json& people);
    std::optional<Reply> answer(const Request& request, const Asker& asker);
    // Finding members.
    std::optional<Reply> findingAnswer(const Request& request, const Asker& asker);
    // Puts the member's pending requests and new friends into a user-status reply.
    void addNews(base::Json& status, const std::string& uid) const;
    // Called with the member and the new image id after an avatar change.
    void setAvatarChanged(std::function<void(const std::string& uid, const std::string& imgId)> changed)
    {
        avatarChanged_ = std::move(changed);
    }
    // Whether `uid` is muted in the whole community now.
    bool isMuted(const std::string& uid) const;
    bool knows(const std::string& uid) const;
    std::optional<Member> member(const std::string& uid) const;

private:
    base::Json profile(const std::string& asker, const std::string& shown, long long now) const;
    base::Json card(const std::string& viewer, const std::string& owner) const;
    int flagBetween(const std::string& a, const std::string& b) const;
    void recordVisit(const std::string& visitor, const std::string& shown, long long now);
    base::Json page(const base::Json& all, const Request& request) const;
    void loadFinding(const base::Json& people, long long now);
    base::Json memberRecord(const std::string& uid) const;

    struct PendingRequest {
        std::string mfId;
        std::string from;
        std::string to;
        int flag = 2;
        long long time = 0;
    };
    struct Nearby {
        std::string uid;
        long long metres = 0;
        long long seen = 0;
    };

    std::map<std::string, Member> members_;
    base::Json profiles_ = base::Json::object();
    std::map<std::string, base::Json> cards_;
    std::map<std::pair<std::string, std::string>, int> friends_;
    std::vector<PendingRequest> requests_;
    long long nextRequestId_ = 9001;
    // Per member and friend: the "nf_new" and "gf_new" of the friend's record.
    std::map<std::pair<std::string, std::string>, base::Json> marks_;
    // Per member: friends and net friends made since the groups were last listed.
    std::map<std::string, std::pair<long long, long long>> news_;
    std::map<std::string, std::vector<std::string>> strangers_;
    std::vector<Nearby> nearby_;
    base::Json recommend_ = base::Json::object();
    base::Json feeds_ = base::Json::object();
    // Per member: visitor id, newest first, with when and the line shown.
    std::map<std::string, std::vector<base::Json>> visits_;
    std::map<std::string, long long> mutes_;
    std::function<void(const std::string&, const std::string&)> avatarChanged_;
    mutable std::mutex mutex_;
};

} // namespace standin
