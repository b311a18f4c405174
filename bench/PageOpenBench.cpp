// The community-site link page pushed on a page of the stand-in until the page has finished, against
// a bare web view of the same engine loading it.
#include "base/RunLoop.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "web/site/KRVSuperPVWebVC.h"

#include "WebOpenScene.h"

namespace page_open_bench {

namespace {

const bench::Pair kPageOpen(
    "page-open",
    [] {
        return bench::webOpenSides([](bench::WebOpenScene& scene) {
            if (!scene.window->rootViewController()) {
                scene.window->setRootViewController(
                    std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
            }
            auto navigation
                = std::static_pointer_cast<ui::NavigationController>(scene.window->rootViewController());
            auto page = std::make_shared<KRVSuperPVWebVC>(scene.url);
            navigation->pushViewController(page, false);
            bool done = base::RunLoop::main().runUntil(
                [&] { return page->webView() && bench::loaded(*page->webView()); }, 10);
            navigation->popViewController(false);
            return done;
        });
    },
    bench::PairOptions{.rounds = 20, .roundSeconds = 0.05});

} // namespace

} // namespace page_open_bench
