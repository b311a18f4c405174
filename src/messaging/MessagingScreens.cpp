#include "messaging/MessagingScreens.h"

#include "messaging/TRMSenseNewsViewController.h"
#include "uikit/screens/ScreenRouter.h"

#include <memory>

namespace messaging {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(kMessageCentreRoute,
        [](const base::Json&) { return std::make_shared<TRMSenseNewsViewController>(); });
}

} // namespace messaging
