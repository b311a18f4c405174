#pragma once

#include "standin/StandinServer.h"

#include "base/Json.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// What reached each member's message centre from the others' acts on the member's posts, kept for the
// life of the stand-in:
//   "c/user_reply_aware"   the replies to the session's member's posts, newest first
//   "c/user_praise_aware"  the praises of them, newest first
// both paged by "begin" and "plen" (15 when missing): a page holds at most "plen" records and carries
// "not_have" 1 once nothing older is left, so a list ends. A record is what the list shows: "user_name",
// "tx_id", "save_time", "title", "msg" (the reply's text), "pv" (the post's address), "content",
// "readed". The sample's earlier ones are seeded for one member. A request without a session we issued
// gets an empty list.
class SampleReceived {
public:
    enum class Kind { Comment, Praise };
    static constexpr long kPageLength = 15;
    static constexpr long kLongestPage = 100;

    // The records seeded for `uid`, in any order.
    void seed(const std::string& uid, Kind kind, const base::Json& records);
    // Member `uid` received `record`; its "save_time" orders it.
    void add(const std::string& uid, Kind kind, base::Json record);
    // The answer to a received-list action for the session's member `uid`, or nullopt for another route.
    std::optional<Reply> answer(const Request& request, const std::string& uid) const;
    // How many comments and praises `uid` received since the last call ("reply_cnt", "praise_cnt").
    base::Json takeNews(const std::string& uid);

private:
    struct Held {
        std::vector<base::Json> comments; // newest first
        std::vector<base::Json> praises;
        size_t announcedComments = 0;
        size_t announcedPraises = 0;
    };
    static void insert(std::vector<base::Json>& list, base::Json record);

    mutable std::mutex mutex_;
    std::map<std::string, Held> held_;
};

} // namespace standin
