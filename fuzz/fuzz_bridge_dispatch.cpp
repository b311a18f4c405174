// The bridge's dispatch on any address, from a page of the community site (every action may run) or
// from a document the input names as an engine would read it from the page: the later families write
// their calls down, every screen a call may open is a recording route, and nothing is opened or sent.
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/bridge/BridgeHandler.h"

#include "core/app/CommunitySite.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_bridge_dispatch {

namespace {

volatile size_t recorded;

class Recording : public web::BridgeHandler {
public:
    void openFile(const base::Json& object, const Screen&) override { recorded = recorded + object.size(); }
    void choseImage(int maximum, const Screen&) override { recorded = recorded + maximum; }
    void uploadImage(bool bar, const std::string& address, const Screen&) override
    {
        recorded = recorded + bar + address.size();
    }
    void ajax(const base::Json& object, const WebViewRef&) override { recorded = recorded + object.size(); }
    void vlApi(const base::Json& object, const WebViewRef&) override { recorded = recorded + object.size(); }
    void share(const std::string& action, const base::Json& object, const Screen&, const WebViewRef&) override
    {
        recorded = recorded + action.size() + object.size();
    }
    void scanQRCode(const std::string& handleCode, const Screen&) override
    {
        recorded = recorded + handleCode.size();
    }
    void exchange(const base::Json& object, const Screen&, const WebViewRef&) override
    {
        recorded = recorded + object.size();
    }
    void pointsPay(const base::Json& object, const Screen&, const WebViewRef&) override
    {
        recorded = recorded + object.size();
    }
};

std::shared_ptr<KRViewController> asking;
std::shared_ptr<ui::Window> window;
std::shared_ptr<ui::WebView> page;

void setUp()
{
    base::setMinimumLogLevel(base::LogLevel::Error);
    // Text dialogs and the closing flip wait on the loop's clock: a virtual one lets every input
    // finish its timers.
    base::RunLoop::resetMain(std::make_shared<base::VirtualClock>());
    for (const char* name : {routes::kLogin, routes::kNewPost}) {
        ScreenRouter::shared().registerRoute(name, [](const base::Json& parameters) {
            recorded = recorded + parameters.size() + 1;
            return std::make_shared<KRViewController>();
        });
    }
    KRHtmlToApp::setBridgeHandlerForTesting(std::make_shared<Recording>());
    asking = std::make_shared<KRViewController>();
    window = std::make_shared<ui::Window>();
    window->setRootViewController(asking);
    window->makeKeyAndVisible();
    page = std::make_shared<ui::WebView>();
    asking->view()->addSubview(page);
    page->loadHTMLString("<p>bridge</p>", CommunitySite::communitySiteBase());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setUp();
        return true;
    }();
    (void)ready;
    std::string url(reinterpret_cast<const char*>(data), size);
    ui::WebFrame frame = ui::WebFrame::mainFrame();
    // Most inputs should reach the heads.
    if (size > 0 && data[0] & 1) {
        url.erase(0, 1);
        // Some name the asking document before a line break.
        const size_t cut = url.find('\n');
        if (data[0] & 2 && cut != std::string::npos) {
            frame = {std::nullopt, url.substr(0, cut)};
            url.erase(0, cut + 1);
        }
        url = "vaz://wy." + url;
    }
    KRHtmlToApp::isJsWithUrlStr(url, asking, page, frame);
    while (asking->presentedViewController())
        asking->dismissViewController(false);
    // Text dialogs leave with their timers; none may pile up.
    base::RunLoop::main().advance(3);
    return 0;
}

} // namespace fuzz_bridge_dispatch
