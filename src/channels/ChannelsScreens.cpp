#include "channels/ChannelsScreens.h"

#include "channels/PindaoIndexViewController.h"
#include "uikit/ScreenRouter.h"

#include <memory>

namespace channels {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(PindaoIndexViewController::kIdentifier,
        [](const base::Json&) { return std::make_shared<PindaoIndexViewController>(); });
}

} // namespace channels
