/*
 * Registers a factory under kSamplePageRoute that ignores its JSON argument and makes a new
 * KRCoreTextViewController on each call.
 */
#include "richtext/public/RichTextScreens.h"

#include "richtext/KRCoreTextViewController.h"

#include "uikit/screens/ScreenRouter.h"

#include <memory>

namespace richtext {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(
        kSamplePageRoute, [](const base::Json&) { return std::make_shared<KRCoreTextViewController>(); });
}

} // namespace richtext
