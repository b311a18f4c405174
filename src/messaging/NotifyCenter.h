#pragma once

#include "base/Json.h"
#include "core/app/NotifyNames.h"

#include <string>

// The names of the notifications that carry the member's news, login changes and unread-counter
// changes between subsystems, and the announcement of a login change.
class NotifyCenter {
public:
    static std::string userNotifyKey() { return NotifyNames::kUserNews; }
    static std::string userLoginStatusKey() { return NotifyNames::kUserLoginStatus; }
    static std::string userMsgStatusKey() { return NotifyNames::kUserMsgStatus; }

    // Posts the login-status notification with `userInfo` (a login reply), or none for null.
    static void sendLoginStatus(const base::Json& userInfo = nullptr);
};
