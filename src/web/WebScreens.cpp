#include "web/WebScreens.h"

#include "web/KRVUIWebViewController.h"
#include "web/Routes.h"

#include "uikit/screens/ScreenRouter.h"

#include "core/app/KRAppSetting.h"

#include "base/JsonValue.h"

namespace web {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(
        routes::kBrowser,
        [](const base::Json& parameters) {
            std::string url = base::stringValue(parameters, "url");
            // An address without a scheme is a page of the community site.
            if (url.find("://") == std::string::npos)
                url = KRAppSetting::communitySiteBase() + url;
            auto browser = std::make_shared<KRVUIWebViewController>();
            browser->setIsShowBall(true);
            browser->setIsShowTitle(true);
            browser->setWebViewUrl(url);
            return browser;
        },
        ScreenRouter::Framing::Bare);
}

} // namespace web
