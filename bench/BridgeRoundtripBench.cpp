// A page asks for the position through the bridge and records the answer: the whole way through the
// link router (every rule, the dispatch, the answer built and evaluated) against the bare engine
// catching the same navigation and evaluating the same statement. The engine's trips between the
// processes are the same on both sides; the router must add little to them.
#include "core/app/CommunitySite.h"
#include "core/location/LastPosition.h"
#include "web/KRHtmlToApp.h"
#include "web/bridge/BridgeAnswers.h"
#include "web/browser/WebPageParts.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/GtkWebEngine.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

#include "Pair.h"

#include <memory>
#include <string>

namespace bridge_roundtrip_bench {

namespace {

// Each answer with a position counts once in the title, so a side sees its answer arrive.
const std::string kPage = "<title>n0</title><script>var n = 0; var vl = { success: function (key, value) {"
                          " if (key === 'getLocation' && value && typeof value.latitude === 'number')"
                          " document.title = 'n' + (++n); } };</script><p>位置</p>";
const std::string kAsk = "location.href = 'vaz://wy.getLocation'";

// The browser's wiring: every navigation asks the link router first.
class RouterDelegate : public ui::WebViewDelegate {
public:
    std::shared_ptr<ui::ViewController> vc = std::make_shared<ui::ViewController>();
    bool shouldStartLoadWithRequest(ui::WebView& page, const ui::WebRequest& request,
        ui::WebViewNavigationType, const ui::WebFrame& asking) override
    {
        return !web::routerHandles(request.url, *vc, page, asking);
    }
};

// The bare engine: the same address caught, the same statement evaluated.
class BareDelegate : public ui::WebViewDelegate {
public:
    std::string statement;
    bool shouldStartLoadWithRequest(ui::WebView& page, const ui::WebRequest& request,
        ui::WebViewNavigationType, const ui::WebFrame&) override
    {
        if (request.url.rfind("vaz://wy.getLocation", 0) != 0)
            return true;
        page.evaluateJavaScript(statement);
        return false;
    }
};

struct Side {
    std::shared_ptr<ui::WebView> view = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 375, 667));
    int answers = 0;

    bool ready()
    {
        return base::RunLoop::main().runUntil([&] { return !view->isLoading() && view->title() == "n0"; }, 20);
    }
    // One question and its recorded answer.
    bool roundTrip()
    {
        const std::string expected = "n" + std::to_string(++answers);
        view->evaluateJavaScript(kAsk);
        return base::RunLoop::main().runUntil([&] { return view->title() == expected; }, 5);
    }
};

struct Scene {
    ~Scene() { ui::setWebEngineFactory(nullptr); }
    std::shared_ptr<RouterDelegate> router = std::make_shared<RouterDelegate>();
    std::shared_ptr<BareDelegate> bare = std::make_shared<BareDelegate>();
    Side ours;
    Side anchor;
};

const bench::Pair kBridgeRoundtrip(
    "bridge-roundtrip",
    [] {
        base::resetProcessState();
        ui::Screen::main().setSize({375, 667});
        LastPosition& settings = LastPosition::shared();
        settings.latitude = 31.2304;
        settings.longitude = 121.4737;
        settings.address = "上海市黄浦区中山东一路";
        ui::setWebEngineFactory(ui::gtkWebEngineFactory({}));
        auto scene = std::make_shared<Scene>();
        scene->bare->statement = web::successStatement("getLocation", web::answerJson(KRHtmlToApp::locationAnswer()));
        scene->ours.view->setDelegate(scene->router);
        scene->anchor.view->setDelegate(scene->bare);
        // The router answers only the community site's own pages.
        const std::string site = CommunitySite::communitySiteBase() + "bridge.html";
        scene->ours.view->loadHTMLString(kPage, site);
        scene->anchor.view->loadHTMLString(kPage, site);
        if (!ui::gtkWebEngineStarted() || !scene->ours.ready() || !scene->anchor.ready())
            return bench::Sides{{}, {}, "no page loaded (no display?)"};
        return bench::Sides{
            [scene] { return scene->ours.roundTrip(); }, [scene] { return scene->anchor.roundTrip(); }};
    },
    bench::PairOptions{.rounds = 30, .roundSeconds = 0.02});

} // namespace

} // namespace bridge_roundtrip_bench
