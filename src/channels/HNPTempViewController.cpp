/*
 * Loads one channel's record, then gives up its place to the channel's home. viewDidLoad sends the
 * member, id and position; a good reply is cached under the key the jump tool looks up, turned
 * into a home screen, and put into the navigation stack.
 */
#include "channels/HNPTempViewController.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "web/KRHtmlToApp.h"

#include "base/JsonValue.h"
#include "ui/NavigationController.h"

void HNPTempViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);

    const KRAppSetting& settings = KRAppSetting::standardSetting();
    const std::string uid = BrintUtil::getUdidStr();
    base::Json parameters{{"uid", uid}, {"id", kindId_}, {"gps_lng", settings.longitudeStr()},
        {"gps_lat", settings.latitudeStr()}};
    const std::string key = ApiUrl::channelUrlStr() + "#uid:" + uid + "#id:" + kindId_;
    requestScope().add(
        NetRequest().urlStr(ApiUrl::channelUrlStr(), parameters, [this, key](const base::Json& reply) {
            if (base::intValue(reply, "ret") == 0) {
                Praise::hudShowTextOnly("频道加载失败", view());
                return;
            }
            // Stored before the home is built, so the record is kept even if no home or navigation
            // controller is found below.
            KRVUrlCacher().insertUrlStr(key, reply);
            auto home = KRHtmlToApp::channelHome(reply, kindId_);
            auto navigation = navigationController();
            if (!home || !navigation)
                return;
            // Only this page's own slot changes: [list, loader] becomes [list, home], so going
            // back leads to the list and not to the loader.
            std::vector<std::shared_ptr<ui::ViewController>> stack = navigation->viewControllers();
            for (auto& screen : stack) {
                if (screen.get() == this)
                    screen = home;
            }
            navigation->setViewControllers(stack, false);
        }));
}

void HNPTempViewController::back()
{
    FirstScreen::leave(*this);
}
