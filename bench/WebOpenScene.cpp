/*
 * Sets up the timing of opening a web page: a local server hands out one small page, and a first
 * view loads it before anything is measured, so both sides start with the engine running. The
 * anchor then opens the page in a new view per call, while the caller's function gets the scene to
 * open it its own way.
 */
#include "WebOpenScene.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "standin/StandinServer.h"
#include "ui/GtkWebEngine.h"
#include "ui/Screen.h"

namespace bench {

namespace {

const std::string kPage = "<title>Second</title><h2>社区活动</h2><p>第二个页面 second page</p>";

struct Scene : WebOpenScene {
    // Runs on the early returns too, once the scene exists, so the engine factory does not outlast
    // it.
    ~Scene() { ui::setWebEngineFactory(nullptr); }
    std::unique_ptr<standin::Server> server;
    std::shared_ptr<ui::WebView> first;
};

} // namespace

bool loaded(const ui::WebView& view)
{
    // The title is needed as well, since a view that has not begun loading is not loading either;
    // the served page must therefore have one.
    return !view.isLoading() && !view.title().empty();
}

Sides webOpenSides(std::function<bool(WebOpenScene& scene)> ours)
{
    base::resetProcessState();
    ui::Screen::main().setSize({375, 667});
    ui::setWebEngineFactory(ui::gtkWebEngineFactory({}));
    auto scene = std::make_shared<Scene>();
    scene->server = std::make_unique<standin::Server>();
    // Port 0 lets the system pick a free port, which is why the address is read from the server
    // afterwards.
    if (!scene->server->start("127.0.0.1", 0))
        return Sides{{}, {}, "the stand-in did not start"};
    scene->server->serveFile("/site/second.html", kPage, "text/html; charset=utf-8");
    scene->url = "http://" + scene->server->hostPort() + "/site/second.html";
    scene->window = std::make_shared<ui::Window>();
    scene->window->makeKeyAndVisible();
    scene->first = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 375, 667));
    scene->first->loadRequest({scene->url});
    base::RunLoop::main().runUntil([&] { return loaded(*scene->first); }, 20);
    if (!ui::gtkWebEngineStarted() || !loaded(*scene->first))
        return Sides{{}, {}, "no page loaded (no display?)"};

    auto anchor = [scene] {
        auto view = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 375, 667));
        view->loadRequest({scene->url});
        return base::RunLoop::main().runUntil([&] { return loaded(*view); }, 10);
    };
    // Both sides hold the scene, which keeps the server and first view alive between calls.
    return Sides{[scene, ours] { return ours(*scene); }, anchor};
}

} // namespace bench
