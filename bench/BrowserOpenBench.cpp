// A second in-app browser opening a page of the stand-in until the page has finished, against a
// bare web view of the same engine loading it.
#include "base/RunLoop.h"
#include "web/browser/KRVUIWebViewController.h"

#include "WebOpenScene.h"

namespace browser_open_bench {

namespace {

const bench::Pair kBrowserOpen(
    "browser-open",
    [] {
        return bench::webOpenSides([](bench::WebOpenScene& scene) {
            auto browser = std::make_shared<KRVUIWebViewController>(KRVUIWebParams{.webViewUrl = scene.url});
            scene.window->setRootViewController(browser);
            bool done = base::RunLoop::main().runUntil(
                [&] { return browser->krvWebView() && bench::loaded(*browser->krvWebView()); }, 10);
            scene.window->setRootViewController(nullptr);
            return done;
        });
    },
    bench::PairOptions{.rounds = 20, .roundSeconds = 0.05});

} // namespace

} // namespace browser_open_bench
