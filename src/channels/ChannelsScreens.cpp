#include "channels/ChannelsScreens.h"

#include "channels/HNPCircleViewController.h"
#include "channels/PindaoIndexViewController.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/JsonValue.h"

#include <memory>

namespace channels {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(PindaoIndexViewController::kIdentifier,
        [](const base::Json&) { return std::make_shared<PindaoIndexViewController>(); });
    // "kind_id": the channel shown. Opened by name from outside the channel lists (an advertisement).
    ScreenRouter::shared().registerRoute("HNPCircleViewController", [](const base::Json& parameters) {
        auto channel = std::make_shared<HNPCircleViewController>();
        channel->setKind_id(std::to_string(base::longLongValue(parameters, "kind_id")));
        channel->hidesBottomBarWhenPushed = true;
        return channel;
    });
}

} // namespace channels
