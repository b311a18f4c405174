#pragma once

#include "base/Json.h"

#include <string>

// The names of the notifications that carry the member's news, login changes and unread-counter
// changes between subsystems, and the announcement of a login change.
class NotifyCenter {
public:
    static std::string userNotifyKey() { return "NotifyCenter-userNewsNotifyKey"; }
    static std::string userLoginStatusKey() { return "NotifyCenter-userLoginStatusNotifyKey"; }
    static std::string userMsgStatusKey() { return "NotifyCenter-userMsgStatusLeftTopBtnNotifyKey"; }

    // Posts the login-status notification with `userInfo` (a login reply), or none for null.
    static void sendLoginStatus(const base::Json& userInfo = nullptr);
};
