#pragma once

#include "messaging/MessagingActions.h"

#include "base/Json.h"
#include "base/RunLoop.h"
#include "core/app/NotifyNames.h"

#include <memory>
#include <string>

// The names of the notifications that carry the member's news, login changes and unread-counter
// changes between subsystems, the announcement of a login change, and the user-status poll.
//
// The poll asks the unread system-message count and the user status, merges both into the unread
// counters, keeps the running total of new feed items in the user default "feed_cnt" and posts the
// user news (or "updateAppVer" for a version-only reply). A started poller keeps itself alive until it
// is stopped, so a starter need not hold it.
class NotifyCenter : public std::enable_shared_from_this<NotifyCenter> {
public:
    static constexpr double kInterval = 30;
    static constexpr const char* kFeedCountKey = "feed_cnt";

    static std::string userNotifyKey() { return NotifyNames::kUserNews; }
    // kept-uncalled: the centre's name for it; the account pages, below messaging, post it by name
    static std::string userLoginStatusKey() { return NotifyNames::kUserLoginStatus; }
    static std::string userMsgStatusKey() { return NotifyNames::kUserMsgStatus; }

    // Posts the login-status notification with `userInfo` (a login reply), or none for null.
    // kept-uncalled: the centre's post of it; the account pages, below messaging, post it by name
    static void sendLoginStatus(const base::Json& userInfo = nullptr);

    // Polls twice at once (the poll and the timer's first firing), then every 30 seconds.
    void startUserNewsNotify();
    // kept-uncalled: the poller runs as long as the process; nothing stops it
    void stopUserNewsNotify();
    // One poll: both requests, neither waiting for the other.
    void getUserNews();
    void getPacketUnreadCount();

    // What the poll does with a user-status answer.
    static void handleUserStatus(const ActionResult<messagingactions::FetchUserNews::News>& result);

private:
    base::Timer timer_;
};
