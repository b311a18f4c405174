#include "messaging/NotifyCenter.h"

#include "base/NotificationCenter.h"

void NotifyCenter::sendLoginStatus(const base::Json& userInfo)
{
    base::NotificationCenter::defaultCenter().post(userLoginStatusKey(), {}, userInfo);
}
