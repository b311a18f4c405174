#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include "base/Json.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace standin {

// The members' wallet and system notices, one copy per member for the life of the stand-in:
//   "sys_info/user_sys_info_list"  (POST, "index" and "size") a page of the member's notices, newest
//                                  first; every page after the first repeats the notice before it. Each
//                                  item carries the keys of both notice lists: "msg_id", "msg_title",
//                                  "msg_content", "url", "order_sn", "state" and "sys_id", "content",
//                                  "uid", "app_kind", "states", "create_time", "create_time_i"
//   "/wallet/message/deleteMessage" ("msg_id") removes one of the member's notices, or refuses one it
//                                  does not hold with "msg"
// A request without a session we issued is refused with "session_error". The notices come from
// notices.json of the sample folder: {"notices": [{"id", "msg_title", "msg_content", "url", "content"
// (the system message's tagged text), "order_sn", "ago" (seconds before start)}]}.
class SampleNotices {
public:
    static constexpr const char* kListAction = "sys_info/user_sys_info_list";
    static constexpr const char* kDeletePath = "/wallet/message/deleteMessage";

    void load(const base::Json& sample);
    std::optional<Reply> answer(const Request& request, const Viewer& viewer);
    // How many notices the member has not been told of yet (the status reply's "count"); telling
    // resets it.
    long long takeUnannounced(const std::string& uid);

private:
    base::Json page(const Request& request, const std::string& uid) const;

    mutable std::mutex mutex_;
    base::Json notices_ = base::Json::array();
    long long start_ = 0;
    std::map<std::string, std::set<std::string>> deleted_;
    std::set<std::string> announced_;
};

} // namespace standin
