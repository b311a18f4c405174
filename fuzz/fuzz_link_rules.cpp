// The link router's four rules on any address, with every screen a link may open recorded instead of
// made, and the wallet and music handlers recording too.
#include "web/KRHtmlToApp.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"
#include "web/bridge/BridgeHandler.h"

#include "uikit/screens/KRViewController.h"
#include "uikit/screens/ScreenRouter.h"

#include "FuzzPageViews.h"

#include "base/Log.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

volatile size_t opened;

class IdleBridge : public web::BridgeHandler {
public:
    void openFile(const base::Json&, const Screen&) override { }
    void choseImage(int, const Screen&) override { }
    void uploadImage(bool, const std::string&, const Screen&) override { }
    void ajax(const base::Json&, const WebViewRef&) override { }
    void vlApi(const base::Json&, const WebViewRef&) override { }
    void share(const std::string&, const base::Json&, const Screen&, const WebViewRef&) override { }
    void scanQRCode(const std::string&, const Screen&) override { }
    void exchange(const base::Json&, const Screen&, const WebViewRef&) override { }
    void pointsPay(const base::Json&, const Screen&, const WebViewRef&) override { }
};

std::shared_ptr<KRViewController> asking;
std::shared_ptr<ui::Window> window;

void setUp()
{
    base::setMinimumLogLevel(base::LogLevel::Error);
    const char* names[] = {routes::kLogin, routes::kPost, routes::kNewPost, routes::kChat, routes::kChatList,
        routes::kMessageCentre, routes::kAbout, routes::kFeed, routes::kFriends, routes::kNearbyUsers,
        routes::kPersonalPage, routes::kChannelLoader, routes::kChannelKinds, routes::kChannelList,
        routes::kNearHotChannels, routes::kCreateChannel, routes::kWithdrawDetail, routes::kTradeDetail,
        "HNPCircleViewController", "KRWaterfallVC", "MusicListCollectionController",
        "PindaoIndexViewController", "KRVOpprovePindaoTableVc"};
    for (const char* name : names) {
        ScreenRouter::shared().registerRoute(name, [](const base::Json& parameters) {
            opened = opened + parameters.size() + 1;
            return std::make_shared<KRViewController>();
        });
    }
    auto& handlers = web::LinkHandlers::shared();
    handlers.toIntegraDetail = [](const web::LinkHandlers::Screen&, const std::string& id,
                                   const std::string& type) { opened = opened + id.size() + type.size(); };
    handlers.toQMDetail
        = [](const std::string& id, const std::string& type, const web::LinkHandlers::Screen&) {
              opened = opened + id.size() + type.size();
          };
    handlers.musicChannel = [](const std::string& id) { opened = opened + id.size(); };
    // The bridge's families would queue work on a main loop this target never turns.
    KRHtmlToApp::setBridgeHandler(std::make_shared<IdleBridge>());
    asking = std::make_shared<KRViewController>();
    window = std::make_shared<ui::Window>();
    window->setRootViewController(asking);
    window->makeKeyAndVisible();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setUp();
        return true;
    }();
    (void)ready;
    const std::string url(reinterpret_cast<const char*>(data), size);
    KRHtmlToApp::isGotoAppWithUrlStr(url, asking);
    KRHtmlToApp::isNewWebOpenWithUrlStr(url, asking);
    KRHtmlToApp::isJsWithUrlStr(url, asking, nullptr, ui::WebFrame::mainFrame());
    // Without a page the short-link rule answers but loads nothing.
    KRHtmlToApp::isSupPVRuleWithUrlStr(url, asking, nullptr, ui::WebFrame::mainFrame());
    while (asking->presentedViewController())
        asking->dismissViewController(false);
    fuzz::forgetPageViews();
    return 0;
}
