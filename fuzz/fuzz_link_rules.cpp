// The link router's four rules on any address, with every screen a link may open recorded instead of
// made, and the wallet and music handlers recording too.
#include "web/KRHtmlToApp.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"
#include "web/bridge/BridgeHandler.h"

#include "uikit/screens/KRViewController.h"
#include "uikit/screens/ScreenRouter.h"

#include "FuzzHome.h"
#include "FuzzPageViews.h"

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "kits/Analytics.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace fuzz_link_rules {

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
    // A home of its own (stores, the page-view queue) and the service at a closed port. Any other
    // address a page fetches goes to that port too, through a proxy, and with no network up the
    // statistics wait for a fuller queue: nothing leaves the machine, every request is refused at once.
    fuzz::privateHome();
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        setenv(proxy, "http://127.0.0.1:9", 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    base::RunLoop::resetMain(std::make_shared<base::VirtualClock>());
    net::Reachability::shared().setForcedStatus(net::Reachability::Status::NotReachable);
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
    // The bridge's families would reach the network and the pickers: the rules are what is fuzzed here.
    KRHtmlToApp::setBridgeHandlerForTesting(std::make_shared<IdleBridge>());
    // Page views also go to a bounded log: full from the start, each input's replace older ones instead
    // of growing it, which libFuzzer's leak check would take for a leak to look for.
    for (size_t i = 0; i < kits::Analytics::kMaxRecords; ++i)
        kits::Analytics::shared().beginLogPageView("PageSeenBeforeTheFuzzing");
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
    // What an input opens finishes appearing and leaves, the refusals of what it sent are delivered and
    // its notices time out: nothing outlives the input, so none pays for the ones before it, and the
    // leak check (run after every input that allocated more than it freed) has nothing to do.
    base::RunLoop::main().runOnce(0);
    while (asking->presentedViewController())
        asking->dismissViewController(false);
    base::RunLoop::main().runUntil([] { return net::HttpClient::shared().activeCount() == 0; }, 5);
    base::RunLoop::main().advance(3);
    fuzz::forgetPageViews();
    return 0;
}

} // namespace fuzz_link_rules
