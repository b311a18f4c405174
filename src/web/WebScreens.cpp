#include "web/WebScreens.h"

#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"
#include "web/site/KRSuperPVTabJumpVC.h"
#include "web/site/KRSuperPVTabVC.h"
#include "web/site/KRVUserAgreementVC.h"

#include "uikit/screens/ScreenRouter.h"

#include "core/app/CommunitySite.h"

#include "base/JsonValue.h"

namespace web {

namespace {

// The "url" parameter; an address without a scheme is a page of the community site.
std::string addressParameter(const base::Json& parameters)
{
    std::string url = base::stringOr(parameters, "url", "");
    if (url.find("://") == std::string::npos)
        url = CommunitySite::communitySiteBase() + url;
    return url;
}

} // namespace

void registerScreens()
{
    auto& router = ScreenRouter::shared();
    router.registerRoute(
        routes::kBrowser,
        [](const base::Json& parameters) {
            return std::make_shared<KRVUIWebViewController>(KRVUIWebParams{
                .webViewUrl = addressParameter(parameters), .showBall = true, .showTitle = true});
        },
        ScreenRouter::Framing::Bare);

    // The web tab, as its "Main" scene sets it up: the community site's home with the navigation bar
    // and the floating menu button.
    router.registerRoute(KRSuperPVTabVC::kIdentifier, [](const base::Json&) {
        return std::make_shared<KRSuperPVTabVC>(CommunitySite::communitySiteBase(), true, true);
    });
    router.registerRoute(KRVUserAgreementVC::kIdentifier,
        [](const base::Json&) { return std::make_shared<KRVUserAgreementVC>(); });

    router.registerRoute(routes::kSiteLinkPage, [](const base::Json& parameters) {
        auto page = std::make_shared<KRVSuperPVWebVC>(
            addressParameter(parameters), base::stringOr(parameters, "post_id", ""));
        page->setTitle(base::stringOr(parameters, "title", ""));
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    router.registerRoute(routes::kSiteListPage, [](const base::Json& parameters) {
        auto page = std::make_shared<KRSuperPVTabJumpVC>(addressParameter(parameters));
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
}

} // namespace web
