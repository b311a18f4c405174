/*
 * Drives KRVUIWebViewController against a test server and a clock that the tests move by hand.
 * Each test presents a browser from `asking`, lets the UI settle, acts through buttons, keys,
 * swipes or direct calls, and then reads back frames, visibility, titles or what left the client.
 * Replies that a test stubs go in before the browser opens, because opening starts the load.
 * BrowserMenuTest adds a finished page with a signed address, on which the menu tests build. Where
 * one test opens several browsers in turn, it dismisses each before the next, so that `asking` is
 * free to present again.
 */
#include "LinkRouterTest.h"

#include "web/browser/KRVUIWebViewController.h"

#include "core/util/HudUtil.h"

#include "base/Files.h"
#include "kits/PhotoAlbum.h"
#include "kits/ProgressHUD.h"
#include "kits/ShareSheet.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cmath>
#include <numbers>

using namespace velmora::test;

namespace {

class BrowserTest : public LinkRouterTest {
protected:
    // Presents the browser bare or as the root of a new navigation stack and settles the UI. It
    // does not wait for the page, so a test that needs the title or the finished state has to pump
    // for it. The caller's pointer shares ownership, which matters to tests that check when a
    // browser is destroyed.
    std::shared_ptr<KRVUIWebViewController> open(
        bool inNavigation, bool showTitle = true, const std::string& page = "event.html")
    {
        auto browser = std::make_shared<KRVUIWebViewController>(
            KRVUIWebParams{.webViewUrl = site() + page, .showBall = true, .showTitle = showTitle});
        if (inNavigation)
            asking->presentViewController(std::make_shared<ui::NavigationController>(browser), false);
        else
            asking->presentViewController(browser, false);
        settle();
        return browser;
    }
};

TEST_F(BrowserTest, PageFrameDependsOnTheNavigationController)
{
    const double h = ui::Screen::main().size().height;
    for (bool inNavigation : {false, true}) {
        SCOPED_TRACE(inNavigation);
        auto browser = open(inNavigation);
        EXPECT_EQ(browser->krvWebView()->frame().y(), 52);
        // The page starts at 52, below 20 points of status area and the 32 point title bar. Bare,
        // a 667 point screen gives 667 - 32 - 20 = 615, which reaches the bottom edge. In a
        // navigation stack it gives 667 - 32 - 67 = 568, which is 47 less.
        EXPECT_EQ(browser->krvWebView()->frame().height(), h - 32 - (inNavigation ? 67 : 20));
        EXPECT_FALSE(browser->krvWebView()->showsVerticalScrollIndicator());
        EXPECT_FALSE(browser->krvWebView()->showsHorizontalScrollIndicator());
        // The next round presents from the same screen, so this browser has to be gone first.
        asking->dismissViewController(false);
        settle();
    }
}

TEST_F(BrowserTest, RetryScreenComesAt45SecondsOnlyWhileThePageHasNotFinished)
{
    // The first load fails (the indicator stays); the retry's load finishes.
    auto served = std::make_shared<int>(0);
    server().on("/site/event.html", [served](const standin::Request&) {
        return ++*served == 1 ? standin::Reply::text("gone", "text/plain", 404)
                              : standin::Reply::text("<title>E</title>", "text/html");
    });
    auto browser = open(false);
    waitUntilIdle();
    // The two advances land on either side of the limit: 44.9 seconds must still show the
    // indicator, and 44.9 + 0.2 = 45.1 seconds must have swapped it for the retry button.
    advance(44.9);
    EXPECT_TRUE(browser->failBtn()->isHidden());
    EXPECT_FALSE(browser->hudView()->isHidden());
    advance(0.2);
    EXPECT_FALSE(browser->failBtn()->isHidden());
    EXPECT_TRUE(browser->hudView()->isHidden());

    // A retry reloads and checks again 45 seconds later; a page that finishes hides both.
    browser->failBtnClick();
    EXPECT_TRUE(browser->failBtn()->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return browser->hudView()->isHidden(); }));
    // This runs past the check that the retry started. The button has to stay hidden because the
    // page has finished by then, so a check that ignored the finished state would fail here.
    advance(46);
    EXPECT_TRUE(browser->failBtn()->isHidden());
}

TEST_F(BrowserTest, LoadingIconTurnsOnceASecondWhileTheIndicatorShows)
{
    // The page never finishes: the indicator stays until the retry screen replaces it.
    server().on("/site/event.html",
        [](const standin::Request&) { return standin::Reply::text("gone", "text/plain", 404); });
    auto browser = open(false);
    waitUntilIdle();
    // Reads the rotation out of the matrix. atan2 answers between -pi and pi, so negative values
    // are moved up by a full turn: three quarters of a turn reads as 3 * pi / 2 and not as -pi /
    // 2.
    auto angle = [&] {
        const gfx::AffineTransform& t = browser->btnHUD()->transform();
        const double radians = std::atan2(t.b, t.a);
        return radians < 0 ? radians + 2 * std::numbers::pi : radians;
    };
    // Steps of the icon's tick may lag the clock a little.
    const double step = 2 * std::numbers::pi * KRVUIWebViewController::kSpinTick + 1e-9;
    const double start = angle();
    advance(0.25);
    // A quarter second is a quarter turn, and the half second after it brings the total to three
    // quarters. The plain difference holds because the icon starts close to zero and so does not
    // wrap past a full turn between the two readings.
    EXPECT_NEAR(angle() - start, std::numbers::pi / 2, step);
    advance(0.5);
    EXPECT_NEAR(angle() - start, 3 * std::numbers::pi / 2, step);

    // Behind the retry screen it rests; shown again, it turns again.
    advance(KRVUIWebViewController::kLoadCheck);
    ASSERT_FALSE(browser->failBtn()->isHidden());
    const double resting = angle();
    advance(0.5);
    EXPECT_EQ(angle(), resting);
    browser->failBtnClick();
    advance(0.5);
    // Half a second is half a turn. The reading may wrap past zero on the way, for example from 3
    // * pi / 2 to pi / 2, which gives -pi, hence the absolute value.
    EXPECT_NEAR(std::abs(angle() - resting), std::numbers::pi, step);
}

TEST_F(BrowserTest, ProgressHUDIsDarkWhileABrowserShowsAndCustomOnceTheLastIsGone)
{
    using kits::ProgressHUD;
    // Shows a notice without naming a style, so the HUD comes up in the current default, and
    // returns the style it got. The HUD is then dismissed and given half a second, so the next
    // call does not read the old one. If no HUD appears, Light is returned, which none of the
    // comparisons below expects, so they fail as well.
    auto styleShown = [&] {
        ProgressHUD::showInfoWithStatus("提示");
        settle();
        auto hud = ProgressHUD::sharedHUD();
        EXPECT_NE(hud, nullptr);
        const auto style = hud ? hud->style() : ProgressHUD::Style::Light;
        ProgressHUD::dismiss();
        advance(0.5);
        return style;
    };
    // Starts from a style that none of the checks expects, so a value left by another test cannot
    // make them pass.
    ProgressHUD::setDefaultStyle(ProgressHUD::Style::Light);
    auto browser = open(false);
    EXPECT_EQ(styleShown(), ProgressHUD::Style::Dark);

    // A second browser over the first: the first still shows when the second goes.
    auto second
        = std::make_shared<KRVUIWebViewController>(KRVUIWebParams{.webViewUrl = site() + "event.html"});
    browser->presentViewController(second, false);
    settle();
    // The test's own pointer would keep the second browser alive after the dismissal. It is
    // dropped, and the weak pointer then proves that the browser is really destroyed before the
    // style is read.
    std::weak_ptr<KRVUIWebViewController> secondGone = second;
    second.reset();
    browser->dismissViewController(false);
    settle();
    ASSERT_TRUE(secondGone.expired());
    EXPECT_EQ(styleShown(), ProgressHUD::Style::Dark);

    // The same steps for the last browser: give up the local owner, dismiss, and confirm the
    // destruction. If anything still held it, the test would stop at the assertion and not report
    // a misleading style.
    std::weak_ptr<KRVUIWebViewController> gone = browser;
    browser.reset();
    asking->dismissViewController(false);
    settle();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(styleShown(), ProgressHUD::Style::Custom);
}

TEST_F(BrowserTest, FinishedPageGetsTheNewTabScriptTitleAndBackButton)
{
    server().on("/site/event.html", [](const standin::Request&) {
        return standin::Reply::text("<title>活动</title><a href='x' target='_blank'>x</a>", "text/html");
    });
    server().on("/site/event2.html",
        [](const standin::Request&) { return standin::Reply::text("<title>第二页</title>", "text/html"); });
    auto browser = open(false);
    // The title set from the page serves as the sign that loading has finished. The script and
    // button checks below depend on that state.
    ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "活动"; }));
    // Comparing with the last entry also requires that no other script ran after this one.
    EXPECT_EQ(browser->krvWebView()->evaluatedScripts().back(), KRVUIWebViewController::kBlankTargetScript);
    EXPECT_FALSE(browser->backBtn()->isHidden());
    EXPECT_TRUE(browser->closeBtn()->isHidden());

    // With a history, back goes through it and close leaves at once.
    browser->krvWebView()->followLink(site() + "event2.html");
    ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "第二页"; }));
    settle();
    EXPECT_FALSE(browser->backBtn()->isHidden());
    EXPECT_FALSE(browser->closeBtn()->isHidden());
    // Close must begin at or beyond the right edge of back, so the two buttons do not overlap when
    // both show.
    EXPECT_GE(browser->closeBtn()->frame().x(), browser->backBtn()->frame().maxX());

    ASSERT_TRUE(ui.tap(browser->backBtn()));
    ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "活动"; }));
    settle();
    EXPECT_FALSE(browser->backBtn()->isHidden());
    EXPECT_TRUE(browser->closeBtn()->isHidden());
    // The back tap was used up by the page history, so the browser itself must still be presented.
    EXPECT_EQ(asking->presentedViewController(), browser);
}

// Every way back leaves a page without history for the screen that opened it, however the browser came:
// presented bare, at the root of a presented stack or pushed onto one. Each has a picture on its button.
TEST_F(BrowserTest, EveryWayBackLeavesAPageWithoutHistory)
{
    server().on("/site/event.html",
        [](const standin::Request&) { return standin::Reply::text("<title>活动</title>", "text/html"); });
    enum class Framing { Bare, RootOfStack, Pushed };
    enum class Way { BackButton, Escape, EscapeInThePage, EdgeSwipe, FloatingMenu };
    const std::pair<Way, const char*> ways[]
        = {{Way::BackButton, "back button"}, {Way::Escape, "Esc"}, {Way::EscapeInThePage, "Esc in the page"},
            {Way::EdgeSwipe, "edge swipe"}, {Way::FloatingMenu, "floating menu"}};
    // Three framings times five ways give 15 rounds. Each builds a new browser, because a
    // successful round removes the one it used.
    for (Framing framing : {Framing::Bare, Framing::RootOfStack, Framing::Pushed}) {
        for (const auto& [way, name] : ways) {
            SCOPED_TRACE(std::string(name) + " / framing " + std::to_string(int(framing)));
            std::shared_ptr<KRVUIWebViewController> browser;
            std::shared_ptr<ui::NavigationController> stack;
            if (framing == Framing::Pushed) {
                // An empty controller takes the root, so the browser is second on the stack. Going
                // back must pop it and leave that root in place.
                stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
                asking->presentViewController(stack, false);
                settle();
                browser = std::make_shared<KRVUIWebViewController>(
                    KRVUIWebParams{.webViewUrl = site() + "event.html", .showBall = true, .showTitle = true});
                stack->pushViewController(browser, false);
                settle();
            } else {
                browser = open(framing == Framing::RootOfStack);
            }
            // Waits for a title before trying any way back, since the back button checked below
            // belongs to a finished page.
            ASSERT_TRUE(pumpUntil([&] { return !browser->titleBtn()->currentTitle().empty(); }));
            settle();
            ASSERT_FALSE(browser->backBtn()->isHidden());
            EXPECT_FALSE(browser->backBtn()->backgroundImageForState(ui::StateNormal).isNull());
            EXPECT_FALSE(browser->moreBtn()->backgroundImageForState(ui::StateNormal).isNull());

            switch (way) {
            case Way::BackButton:
                ASSERT_TRUE(ui.tap(browser->backBtn()));
                break;
            case Way::Escape:
                ui.press(ui::Key::Escape);
                break;
            case Way::EscapeInThePage:
                // Sends the key straight to the focused web view and not through `ui`, which
                // covers the case where the page has the keyboard.
                browser->krvWebView()->becomeFirstResponder();
                browser->krvWebView()->keyPressed(ui::Key::Escape);
                break;
            case Way::EdgeSwipe:
                // The swipe begins 2 points from the left edge and travels 250 points to the
                // right, as an edge gesture has to.
                ui.swipe({2, 300}, {252, 300});
                break;
            case Way::FloatingMenu:
                browser->clickedKrvManagerBtn();
                settle();
                ASSERT_TRUE(ui.tap("后退"));
                break;
            }
            advance(1);
            settle();
            // A pushed browser leaves its stack presented with one controller, whereas in the
            // other two framings nothing may remain over the opening screen.
            if (framing == Framing::Pushed) {
                EXPECT_EQ(stack->viewControllers().size(), 1u);
                EXPECT_EQ(asking->presentedViewController(), stack);
            } else {
                EXPECT_FALSE(asking->presentedViewController());
            }
            // In the pushed case this closes the surviving stack, so the next round starts with
            // nothing presented.
            asking->dismissViewController(false);
            settle();
        }
    }
}

TEST_F(BrowserTest, ServiceLinksOnThePageOpenNativeScreensInsteadOfLoading)
{
    auto browser = open(false);
    waitUntilIdle();
    // The request is remembered so that the check after the link can prove the page was not asked
    // to load it.
    const auto before = browser->krvWebView()->request();
    browser->krvWebView()->followLink(site() + "bbs/10001/about");
    settle();
    EXPECT_EQ(browser->krvWebView()->request(), before);
    // The native screen is presented from the browser, inside a navigation controller of its own,
    // so the browser stays underneath.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(browser->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto screen = std::dynamic_pointer_cast<RoutedScreen>(navigation->viewControllers().front());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->route, "AboutViewController");
}

TEST_F(BrowserTest, SwipesMoveTheTitleBarOnlyWhenItIsShown)
{
    const double h = ui::Screen::main().size().height;
    auto browser = open(false);
    browser->handleGrUp();
    settle();
    EXPECT_EQ(browser->allSubView()->frame().height(), 0);
    // With the bar folded to zero height, the page moves up from 52 to 20 and takes over the 32
    // points. Swiping down gives the bar its height back.
    EXPECT_EQ(browser->krvWebView()->frame(), (ui::Rect{0, 20, 375, h - 20}));
    browser->handleGrDown();
    settle();
    EXPECT_EQ(browser->allSubView()->frame(), (ui::Rect{0, 20, 375, 32}));
    asking->dismissViewController(false);
    settle();

    auto bare = open(false, false);
    EXPECT_TRUE(bare->allSubView()->isHidden());
    const ui::Rect page = bare->krvWebView()->frame();
    // Both directions are tried without a title bar, and the page must end with the frame it
    // started with.
    bare->handleGrDown();
    bare->handleGrUp();
    settle();
    EXPECT_EQ(bare->krvWebView()->frame(), page);
}

// Gives every menu test a browser whose page has finished loading from an address with sign-on
// parameters. The title and address that the menu entries use are therefore settled before a test
// picks one.
class BrowserMenuTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        server().on("/site/event.html", [](const standin::Request&) {
            return standin::Reply::text("<title>活动</title><p>春季活动</p>", "text/html");
        });
        server().on("/site/event2.html", [](const standin::Request&) {
            return standin::Reply::text("<title>第二页</title>", "text/html");
        });
        // Signed the way the sign-on answers: the token rides in the query.
        browser = open(false, true, "event.html?id=3&vl_uid=7&vl_token=secret");
        ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "活动"; }));
        settle();
    }
    // Picks `title` from the browser's more menu or its floating menu.
    void choose(bool floating, const std::string& title)
    {
        floating ? browser->clickedKrvManagerBtn() : browser->clickMore();
        settle();
        ASSERT_TRUE(ui.tap(title)) << title;
        advance(0.25);
        settle();
    }
    // The link expected outside the client: the page's own `id=3` stays, while `vl_uid` and
    // `vl_token` are gone.
    std::string tokenFree() const { return site() + "event.html?id=3"; }

    std::shared_ptr<KRVUIWebViewController> browser;
};

TEST_F(BrowserMenuTest, AddressLeavesTheClientWithoutTheToken)
{
    struct Case {
        bool floating;
        const char* title;
    };
    for (const Case& c : {Case{false, "复制链接"}, Case{true, "复制网址"}}) {
        SCOPED_TRACE(c.title);
        // Emptied for each case, so the second menu cannot pass on the text that the first one
        // copied.
        ui::Pasteboard::general().setString("");
        choose(c.floating, c.title);
        EXPECT_EQ(ui::Pasteboard::general().string(), tokenFree());
        auto notice = HudUtil::currentNoticeForTesting();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->detailsLabelText(), "复制网址成功!");
    }
    for (bool floating : {false, true}) {
        choose(floating, "浏览器打开");
        EXPECT_EQ(ui::Application::shared().openedURLs().back(), tokenFree());
    }
    // Two in total means one per menu, and also that neither copy entry opened the address.
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 2u);
}

TEST_F(BrowserMenuTest, ShareSendsTheTokenFreeLinkAndToastsTheResultOnTheBrowser)
{
    choose(false, "分享");
    auto sheet = kits::ShareSheet::shared().sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "分享话题");
    // Picks the first service on the sheet. No result has been scripted yet, and the checks below
    // expect success.
    sheet->tapAction(0);
    settle();
    const auto& shared = kits::ShareSheet::shared().lastShared();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->url, tokenFree());
    EXPECT_EQ(shared->content, "描述//" + tokenFree());
    EXPECT_EQ(shared->title, "活动");
    EXPECT_EQ(shared->mediaType, kits::ShareContent::MediaType::Link);
    // A link share carries no picture data, in contrast to the screenshot share.
    EXPECT_TRUE(shared->imageData.empty());
    auto notice = HudUtil::currentNoticeForTesting();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->detailsLabelText(), "分享成功");
    EXPECT_EQ(notice->superview(), browser->krvWebView());

    // A service's edit screen carries its own grey title and grey buttons.
    auto editor = showLastShareEditor();
    ASSERT_TRUE(editor);
    auto titleView = editor->editor->navigationItem().titleView();
    ASSERT_NE(titleView, nullptr);
    EXPECT_EQ(titleView->backgroundColor(), ui::Color::rgb(247, 247, 248));
    EXPECT_NE(ui.findText("分享话题"), nullptr);
    EXPECT_EQ(editor->cancel, ui::Color::rgb(87, 95, 103));
    EXPECT_EQ(editor->send, ui::Color::rgb(87, 95, 103));
    ASSERT_TRUE(ui.tap("取消"));
    settle();

    // Scripts a failure for the next share, which goes through the other menu and another service.
    // The toast must add the service's message after the failure text.
    kits::ShareSheet::shared().scriptResult(kits::ShareSheet::State::Fail, "未安装客户端");
    choose(true, "分享");
    kits::ShareSheet::shared().sheet()->tapAction(2);
    settle();
    EXPECT_EQ(HudUtil::currentNoticeForTesting()->detailsLabelText(), "分享失败:未安装客户端");
}

TEST_F(BrowserMenuTest, ScreenshotShareKeepsThePictureInTheAlbumAndDocuments)
{
    const std::string saved = base::documentsFolder() + "/screenShow.png";
    choose(true, "截图分享");
    // The sheet may come some time after the tap, so it is awaited and not read at once.
    ASSERT_TRUE(pumpUntil([] { return kits::ShareSheet::shared().sheet() != nullptr; }));
    kits::ShareSheet::shared().sheet()->tapAction(0);
    settle();
    const auto& shared = kits::ShareSheet::shared().lastShared();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->mediaType, kits::ShareContent::MediaType::Image);
    EXPECT_EQ(shared->imageName, "share.jpg");
    EXPECT_EQ(shared->url, "");
    auto picture = gfx::Image::decode(shared->imageData);
    ASSERT_TRUE(picture);
    const ui::Size screen = ui::Screen::main().size();
    // The picture has to be at full pixel resolution: a screen 375 points wide at scale 2 gives
    // 750 pixels.
    EXPECT_EQ(picture->pixelWidth(), screen.width * ui::Screen::main().scale());

    // The album and the file are polled separately, because neither has to be ready when the share
    // is done.
    ASSERT_TRUE(pumpUntil([&] { return !kits::PhotoAlbum::shared().savedFiles().empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return base::fileExists(saved); }));
    auto written = gfx::Image::fromFile(saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->pixelHeight(), picture->pixelHeight());
}

TEST_F(BrowserMenuTest, FloatingMenuSitsAboveItsButtonAndGoesBackAndReloads)
{
    browser->clickedKrvManagerBtn();
    settle();
    auto menus = ui::Application::shared().keyWindow()->subviews();
    std::shared_ptr<TabPostManagerView> menu;
    // The menu lies directly on the key window and not in the browser's view, so it is looked up
    // there by type.
    for (const auto& view : menus)
        if (auto found = std::dynamic_pointer_cast<TabPostManagerView>(view))
            menu = found;
    ASSERT_NE(menu, nullptr);
    const ui::Rect button = browser->managerBtn()->frame();
    EXPECT_EQ(menu->bgView()->frame().x(), button.x());
    // The menu's bottom edge ends 10 points above the button, and its six rows of 44 points make
    // it 264 points high.
    EXPECT_EQ(menu->bgView()->frame().maxY(), button.y() - 10);
    EXPECT_EQ(menu->bgView()->frame().height(), 6 * 44);
    // Taken away before `choose` opens a menu of its own, so two menus do not lie on top of each
    // other.
    menu->removeSelf();

    browser->krvWebView()->followLink(site() + "event2.html");
    ASSERT_TRUE(pumpUntil([&] { return browser->krvWebView()->canGoBack(); }));
    choose(true, "后退");
    ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "活动"; }));
    // Back on the first page the history is used up. Since this page has a history, the menu entry
    // steps through it and does not leave the browser.
    EXPECT_FALSE(browser->krvWebView()->canGoBack());
}

TEST_F(BrowserMenuTest, AddressEntryShowsTheFullAddressAndComesBack)
{
    browser->toInputModel();
    settle();
    EXPECT_FALSE(browser->inputView()->isHidden());
    EXPECT_FALSE(browser->cancelBtn()->isHidden());
    // The entry field shows the address as loaded, token included, unlike the links that the menus
    // hand out.
    EXPECT_EQ(browser->urlField()->text(), site() + "event.html?id=3&vl_uid=7&vl_token=secret");
    browser->clearInputField();
    EXPECT_EQ(browser->urlField()->text(), "");
    ASSERT_TRUE(ui.tap("取消"));
    settle();
    EXPECT_TRUE(browser->inputView()->isHidden());
    EXPECT_TRUE(browser->cancelBtn()->isHidden());
}

} // namespace
