// The web view on the real engine. Needs a display (support/Display.h).
#include "support/Display.h"
#include "support/VelmoraTest.h"

#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/BitmapCanvas.h"
#include "ui/GtkWebEngine.h"
#include "ui/Touch.h"
#include "ui/WebView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ui;
using T = WebViewNavigationType;

class Hook : public WebViewDelegate {
public:
    std::vector<std::pair<std::string, T>> asked;
    // Who asked for each address: the asking document's address, "?" when the engine could not tell.
    std::map<std::string, std::string> askers;
    std::vector<std::string> events;
    std::string block;
    bool shouldStartLoadWithRequest(WebView&, const WebRequest& r, T type, const WebFrame& asking) override
    {
        // Only the page's own file name: the folder differs per test.
        asked.emplace_back(r.url.substr(r.url.rfind('/') + 1), type);
        askers[r.url] = asking.address.value_or("?");
        return block.empty() || r.url.find(block) == std::string::npos;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& w) override { events.push_back("finish " + w.title()); }
    void didFailLoadWithError(WebView&, const std::string&) override { events.push_back("fail"); }
};

class WebEngineTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        VELMORA_REQUIRE_DISPLAY();
        VelmoraTest::SetUp();
        setWebEngineFactory(gtkWebEngineFactory({}));
        web = std::make_shared<WebView>(Rect(0, 0, 320, 240));
        web->setDelegate(hook);
    }

    void TearDown() override
    {
        web.reset();
        VelmoraTest::TearDown();
    }

    // A page in the home folder, by its file:// address.
    std::string page(const std::string& name, const std::string& html)
    {
        std::ofstream(home() + "/" + name) << html;
        return "file://" + home() + "/" + name;
    }

    bool finishes(size_t count)
    {
        return waitFor([&] { return finishedLoads() >= count; });
    }
    size_t finishedLoads() const
    {
        size_t n = 0;
        for (const auto& e : hook->events)
            n += e.rfind("finish", 0) == 0;
        return n;
    }
    bool waitFor(const std::function<bool()>& done) { return pumpUntil(done, 60); }

    // The script's answer, or "error: …".
    std::string run(const std::string& script)
    {
        std::optional<std::string> out;
        web->evaluateJavaScript(script, [&out](const std::string& result, const std::string& error) {
            out = error.empty() ? result : "error: " + error;
        });
        waitFor([&] { return out.has_value(); });
        return out.value_or("(no answer)");
    }

    Color pixelAt(double x, double y)
    {
        gfx::BitmapCanvas canvas(web->bounds().size, 2);
        web->drawRect(canvas.painter(), web->bounds());
        return canvas.image().pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    }

    void tap(Point at)
    {
        Touch touch;
        touch.location = at;
        web->touchesBegan(touch);
        touch.phase = Touch::Phase::Ended;
        web->touchesEnded(touch);
    }

    std::shared_ptr<Hook> hook = std::make_shared<Hook>();
    std::shared_ptr<WebView> web;
};

TEST_F(WebEngineTest, TheHookSeesEveryPageNavigationAndIgnoringKeepsThePage)
{
    std::string two = page("two.html", "<title>Two</title><a id=n target=_blank href='new.html'>new</a>");
    page("new.html", "<title>New</title>");
    page("three.html", "<title>Three</title>");
    std::string one = page("one.html", "<title>One</title><a href='two.html'>two</a>");

    web->loadRequest({one});
    ASSERT_TRUE(finishes(1));
    web->followLink(two);
    ASSERT_TRUE(finishes(2));
    hook->block = "three.html";
    run("location.href = 'three.html'");
    // An answer after the refused navigation would have come: give the engine a moment more.
    run("1");
    EXPECT_EQ(web->title(), "Two");
    EXPECT_EQ(web->request()->url, two);
    // A link to a new window loads in this view.
    run("document.getElementById('n').click()");
    ASSERT_TRUE(finishes(3));
    web->goBack();
    ASSERT_TRUE(finishes(4));
    web->reload();
    ASSERT_TRUE(finishes(5));

    EXPECT_EQ(hook->asked,
        (std::vector<std::pair<std::string, T>>{{"one.html", T::Other}, {"two.html", T::LinkClicked},
            {"three.html", T::Other}, {"new.html", T::LinkClicked}, {"two.html", T::BackForward},
            {"two.html", T::Reload}}));
    EXPECT_EQ(hook->events,
        (std::vector<std::string>{"start", "finish One", "start", "finish Two", "start", "finish New",
            "start", "finish Two", "start", "finish Two"}));
    EXPECT_TRUE(web->canGoForward());
}

// Each navigation names the document that asked as far as the page lets it: its origin by default,
// its address under a looser referrer policy, nothing for a frame of an opaque origin (a data: page).
// The page's own frames and the page itself read alike; the app's own loads name nobody.
TEST_F(WebEngineTest, EachNavigationNamesTheDocumentThatAsked)
{
    hook->block = "app:";
    web->loadHTMLString(
        "<title>Site</title><body><script>"
        "function frame(src) { var f = document.createElement('iframe'); f.src = src;"
        " document.body.appendChild(f); }"
        "frame('app://hidden');"
        "frame('data:text/html,<script>location.href = \\'ap\\' + \\'p://opaque\\'</' + 'script>');"
        "</script></body>",
        "http://site.example/dir/page.html");
    ASSERT_TRUE(finishes(1));
    run("location.href = 'app://self'");
    const auto asked = [this](std::initializer_list<const char*> addresses) {
        return waitFor([&] {
            return std::all_of(addresses.begin(), addresses.end(),
                [&](const char* address) { return hook->askers.count(address) > 0; });
        });
    };
    ASSERT_TRUE(asked({"app://hidden", "app://opaque", "app://self"}));
    web->loadHTMLString("<title>Loose</title><meta name='referrer' content='unsafe-url'>",
        "http://site.example/dir/loose.html");
    ASSERT_TRUE(finishes(2));
    run("location.href = 'app://loose'");
    ASSERT_TRUE(asked({"app://loose"}));
    EXPECT_EQ(hook->askers["app://hidden"], "http://site.example/");
    EXPECT_EQ(hook->askers["app://self"], "http://site.example/");
    EXPECT_EQ(hook->askers["app://opaque"], "?");
    EXPECT_EQ(hook->askers["app://loose"], "http://site.example/dir/loose.html");
    EXPECT_EQ(hook->askers["http://site.example/dir/loose.html"], "?");
}

TEST_F(WebEngineTest, AnAddressTheEngineCannotShowFailsAndKeepsThePage)
{
    web->loadHTMLString("<title>Kept</title>", "file:///");
    ASSERT_TRUE(finishes(1));
    web->loadRequest({"vaz://open?x=1"});
    ASSERT_TRUE(waitFor([&] { return hook->events.back() == "fail"; }));
    run("1");
    EXPECT_EQ(web->title(), "Kept");
    EXPECT_EQ(run("document.body ? document.body.innerText : ''"), "");
}

TEST_F(WebEngineTest, ScriptsAnswerAndReachThePage)
{
    web->loadHTMLString("<title>Page</title><script>function answer(x) { document.title = 'got ' + x;"
                        " return 'ok ' + x; }</script>",
        "file:///");
    ASSERT_TRUE(finishes(1));
    EXPECT_EQ(run("answer(42)"), "ok 42");
    EXPECT_TRUE(waitFor([&] { return web->title() == "got 42"; }));
    EXPECT_EQ(web->evaluateJavaScript("document.title"), "got 42");
    EXPECT_EQ(run("undefined"), "");
    EXPECT_EQ(run("throw new Error('bad')").rfind("error: ", 0), 0u);

    // An answer for a view that is gone is dropped (another view keeps the engine turning).
    auto other = std::make_shared<WebView>(Rect(0, 0, 100, 100));
    other->loadHTMLString("<title>Other</title>", "file:///");
    bool called = false;
    web->evaluateJavaScript(
        "answer(1)", [&called](const std::string&, const std::string&) { called = true; });
    web = other;
    run("1");
    EXPECT_FALSE(called);
}

// A picture of the screen waits for pages to settle: a load asked for but not started yet, or a
// script's answer still to come (a card sizing itself), is work still to show.
TEST_F(WebEngineTest, APageIsNotSettledWhileALoadOrAnAnswerIsToCome)
{
    web->loadHTMLString("<title>Page</title><p>text</p>", "file:///");
    EXPECT_FALSE(web->isSettled());
    ASSERT_TRUE(finishes(1));
    ASSERT_TRUE(waitFor([&] { return web->isSettled(); }));

    bool answered = false;
    web->evaluateJavaScript("1 + 1", [&](const std::string&, const std::string&) { answered = true; });
    EXPECT_FALSE(web->isSettled());
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_TRUE(waitFor([&] { return web->isSettled(); }));
}

TEST_F(WebEngineTest, TheEngineAgentIsTheOneStartUpReadsAndTheStoredOneIsSent)
{
    web->loadHTMLString("<title>A</title>", "file:///");
    ASSERT_TRUE(finishes(1));
    EXPECT_EQ(run("navigator.userAgent + ''"), WebView::kUserAgent);

    base::UserDefaults::standard().setString("UserAgent", "Mozilla/5.0 Test Velmora/1");
    auto second = std::make_shared<WebView>(Rect(0, 0, 100, 100));
    second->loadHTMLString("<title>B</title>", "file:///");
    std::optional<std::string> agent;
    second->evaluateJavaScript("navigator.userAgent + ''",
        [&agent](const std::string& result, const std::string&) { agent = result; });
    ASSERT_TRUE(waitFor([&] { return agent.has_value(); }));
    EXPECT_EQ(*agent, "Mozilla/5.0 Test Velmora/1");
}

TEST_F(WebEngineTest, DrawsThePageAndTakesClicksAndTypedText)
{
    web->loadHTMLString("<title>In</title><style>body{margin:0;background:#ff0000}"
                        "button{position:absolute;left:0;top:100px;width:100px;height:40px}</style>"
                        "<input id=f style='position:absolute;left:0;top:0;width:200px;height:30px'>"
                        "<button onclick=\"document.title='clicked'\">b</button>",
        "file:///");
    ASSERT_TRUE(finishes(1));
    EXPECT_TRUE(waitFor([&] { return pixelAt(300, 200) == Color::rgb(255, 0, 0); }));

    tap({50, 120});
    EXPECT_TRUE(waitFor([&] { return web->title() == "clicked"; }));

    // Input reaches the page in order but after scripts sent later: wait for the focus to move.
    tap({100, 15});
    EXPECT_TRUE(waitFor([&] { return run("document.activeElement.id") == "f"; }));
    web->insertText("héllo 你好");
    web->deleteBackward();
    EXPECT_EQ(run("document.getElementById('f').value"), "héllo 你");
}

TEST_F(WebEngineTest, HiddenScrollBarsLeaveThePageToTheEdges)
{
    const Color red = Color::rgb(255, 0, 0);
    // Larger than the view both ways, so both bars would show.
    const std::string tall = "<style>html,body{margin:0;background:#ff0000}</style>"
                             "<div style='width:2000px;height:2000px'></div>";
    auto barsShown = [&](bool vertical, bool horizontal) {
        return waitFor([&] {
            return (pixelAt(316, 100) != red) == vertical && (pixelAt(100, 236) != red) == horizontal;
        });
    };
    web->loadHTMLString(tall, "file:///");
    ASSERT_TRUE(finishes(1));
    EXPECT_TRUE(barsShown(true, true));

    // The page on show loses its bars one by one.
    web->setShowsVerticalScrollIndicator(false);
    EXPECT_TRUE(barsShown(false, true));
    web->setShowsHorizontalScrollIndicator(false);
    EXPECT_TRUE(barsShown(false, false));

    // A view told before its first page, and another beside it that keeps its bars.
    auto second = std::make_shared<WebView>(Rect(0, 0, 320, 240));
    second->setShowsVerticalScrollIndicator(false);
    second->setShowsHorizontalScrollIndicator(false);
    second->setDelegate(hook);
    second->loadHTMLString(tall, "file:///");
    web->setShowsVerticalScrollIndicator(true);
    web->setShowsHorizontalScrollIndicator(true);
    web->loadHTMLString(tall, "file:///");
    ASSERT_TRUE(finishes(3));
    EXPECT_TRUE(barsShown(true, true));
    std::swap(web, second);
    EXPECT_TRUE(barsShown(false, false));
}

// Run in a fresh process of its own: GTK starts once per process.
TEST(WebEngineWithoutDisplay, LogsItAndKeepsShowingPagesAsText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setWebEngineFactory(gtkWebEngineFactory({}));
            auto web = std::make_shared<WebView>();
            web->loadHTMLString("<title>Text</title>");
            base::RunLoop::main().runUntil([&] { return !web->title().empty(); }, 60);
            std::exit(web->title() == "Text" && !gtkWebEngineStarted() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "no display");
}

// Run in a fresh process of its own: the module loads once per process. A preload leaves the main
// loop free while the hundreds of libraries under the engine load, and the first view then starts GTK
// on what it loaded.
TEST(WebEngineStart, ThePreloadLoadsTheModuleBesideTheLoopAndTheFirstViewUsesIt)
{
    VELMORA_REQUIRE_DISPLAY();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setWebEngineFactory(gtkWebEngineFactory({}));
            auto& loop = base::RunLoop::main();
            preloadGtkWebEngine();
            const bool loadedAtOnce = gtkWebEngineLoaded();
            bool turned = false;
            loop.post([&turned] { turned = true; });
            // The loop's turns while the module loads.
            int turnsWhileLoading = 0;
            for (int i = 0; i < 60000 && !gtkWebEngineLoaded(); ++i) {
                loop.runOnce(0.002);
                turnsWhileLoading += turned ? 1 : 0;
            }
            auto web = std::make_shared<WebView>();
            web->loadHTMLString("<title>Engine</title>");
            loop.runUntil([&] { return web->title() == "Engine"; }, 120);
            std::fprintf(stderr, "loaded at once %d, turns while loading %d, title %s, started %d\n",
                loadedAtOnce, turnsWhileLoading, web->title().c_str(), gtkWebEngineStarted());
            std::exit(
                !loadedAtOnce && turnsWhileLoading > 0 && web->title() == "Engine" && gtkWebEngineStarted()
                    ? 0
                    : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
