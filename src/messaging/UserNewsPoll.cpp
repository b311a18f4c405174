#include "messaging/public/UserNewsPoll.h"

#include "messaging/NotifyCenter.h"

#include <memory>

namespace messaging {

void pollUserNewsOnce()
{
    std::make_shared<NotifyCenter>()->getUserNews();
}

} // namespace messaging
