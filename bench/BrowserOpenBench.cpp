// A second in-app browser opening a page of the stand-in until the page has finished, against a
// bare web view of the same engine loading it, both beside a live first view (so both share its web
// process, as a second browser does).
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "standin/StandinServer.h"
#include "ui/GtkWebEngine.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "web/KRVUIWebViewController.h"

#include "Pair.h"

#include <memory>
#include <string>

namespace {

const std::string kPage = "<title>Second</title><h2>社区活动</h2><p>第二个页面 second page</p>";

bool loaded(const ui::WebView& view)
{
    return !view.isLoading() && !view.title().empty();
}

struct Scene {
    ~Scene() { ui::setWebEngineFactory(nullptr); }
    std::unique_ptr<standin::Server> server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::WebView> first;
    std::string url;
};

const bench::Pair kBrowserOpen(
    "browser-open",
    [] {
        base::resetProcessState();
        ui::Screen::main().setSize({375, 667});
        ui::setWebEngineFactory(ui::gtkWebEngineFactory({}));
        auto scene = std::make_shared<Scene>();
        scene->server = std::make_unique<standin::Server>();
        if (!scene->server->start("127.0.0.1", 0))
            return bench::Sides{{}, {}, "the stand-in did not start"};
        scene->server->serveFile("/site/second.html", kPage, "text/html; charset=utf-8");
        scene->url = "http://" + scene->server->hostPort() + "/site/second.html";
        scene->window = std::make_shared<ui::Window>();
        scene->window->makeKeyAndVisible();
        scene->first = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 375, 667));
        scene->first->loadRequest({scene->url});
        base::RunLoop::main().runUntil([&] { return loaded(*scene->first); }, 20);
        if (!ui::gtkWebEngineStarted() || !loaded(*scene->first))
            return bench::Sides{{}, {}, "no page loaded (no display?)"};

        auto ours = [scene] {
            auto browser = std::make_shared<KRVUIWebViewController>();
            browser->setWebViewUrl(scene->url);
            scene->window->setRootViewController(browser);
            bool done = base::RunLoop::main().runUntil(
                [&] { return browser->krvWebView() && loaded(*browser->krvWebView()); }, 10);
            scene->window->setRootViewController(nullptr);
            return done;
        };
        auto anchor = [scene] {
            auto view = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 375, 667));
            view->loadRequest({scene->url});
            return base::RunLoop::main().runUntil([&] { return loaded(*view); }, 10);
        };
        return bench::Sides{ours, anchor};
    },
    bench::PairOptions{.rounds = 20, .roundSeconds = 0.05});

} // namespace
