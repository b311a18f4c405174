/*
 * Tells the shared ScreenRouter how to build the discover screens: each route is paired with a
 * function that makes a new controller when called, so registering creates no screen.
 */
#include "discover/public/DiscoverScreens.h"

#include "discover/feeds/HNPDynamicViewController.h"
#include "discover/feeds/KRVMyFeedTableVC.h"
#include "discover/scan/ScanViewController.h"
#include "discover/search/HNPSearchViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/DiscoverRoutes.h"

#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"

#include <memory>

namespace discover {

void registerScreens()
{
    auto& router = ScreenRouter::shared();
    router.registerRoute(
        routes::kSearch, [](const base::Json&) { return std::make_shared<HNPSearchViewController>(); });
    router.registerRoute(routes::kFeed, [](const base::Json& parameters) {
        auto feed = std::make_shared<KRVMyFeedTableVC>(base::stringValue(parameters, "any_feed_str"));
        return feed;
    });
    // The default title is looked up when the screen is built, not at registration.
    router.registerRoute(routes::kMyDynamics, [](const base::Json& parameters) {
        auto dynamics = std::make_shared<HNPDynamicViewController>();
        // Opened alone it keeps the title the me tab's pager gives it.
        dynamics->setTitle(base::stringOr(parameters, "title", localized("@我的动态")));
        return dynamics;
    });
    // Code in the app can hand over typed ScannerParams with a delegate and handleCode; an opening
    // by JSON has its parameters ignored and gets a default ScannerParams.
    router.registerRoute(
        kScannerRoute,
        [](const ScannerParams& params) {
            return std::make_shared<ScanViewController>(params.delegate, params.handleCode);
        },
        [](const base::Json&) { return ScannerParams{}; }, ScreenRouter::Framing::Bare);
}

} // namespace discover
