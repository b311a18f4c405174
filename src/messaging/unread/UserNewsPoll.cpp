#include "messaging/public/UserNewsPoll.h"

#include "messaging/unread/NotifyCenter.h"

#include "base/Singleton.h"

#include <memory>

namespace messaging {

namespace {

bool pollStarted = false;

} // namespace

void pollUserNewsOnce()
{
    std::make_shared<NotifyCenter>()->getUserNews();
}

void startUserNewsPollOnce()
{
    if (pollStarted)
        return;
    pollStarted = true;
    base::registerReset(&pollStarted, [] { pollStarted = false; });
    std::make_shared<NotifyCenter>()->startUserNewsNotify();
}

} // namespace messaging
