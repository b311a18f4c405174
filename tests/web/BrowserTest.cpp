#include "LinkRouterTest.h"

#include "web/KRVUIWebViewController.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"

using namespace velmora::test;

namespace {

class BrowserTest : public LinkRouterTest {
protected:
    std::shared_ptr<KRVUIWebViewController> open(bool inNavigation, bool showTitle = true)
    {
        auto browser = std::make_shared<KRVUIWebViewController>();
        browser->setIsShowBall(true);
        browser->setIsShowTitle(showTitle);
        browser->setWebViewUrl(site() + "event.html");
        if (inNavigation)
            asking->presentViewController(std::make_shared<ui::NavigationController>(browser), false);
        else
            asking->presentViewController(browser, false);
        settle();
        return browser;
    }
};

TEST_F(BrowserTest, PageFrameAndCloseButtonDependOnTheNavigationController)
{
    const double h = ui::Screen::main().size().height;
    for (bool inNavigation : {false, true}) {
        SCOPED_TRACE(inNavigation);
        auto browser = open(inNavigation);
        EXPECT_EQ(browser->closeBtn()->isHidden(), inNavigation);
        EXPECT_EQ(browser->krvWebView()->frame().y(), 52);
        EXPECT_EQ(browser->krvWebView()->frame().height(), h - 32 - (inNavigation ? 67 : 20));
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
    advance(46);
    EXPECT_TRUE(browser->failBtn()->isHidden());
}

TEST_F(BrowserTest, FinishedPageGetsTheNewTabScriptTitleAndBackButton)
{
    server().on("/site/event.html", [](const standin::Request&) {
        return standin::Reply::text("<title>活动</title><a href='x' target='_blank'>x</a>", "text/html");
    });
    server().on("/site/event2.html",
        [](const standin::Request&) { return standin::Reply::text("<title>第二页</title>", "text/html"); });
    auto browser = open(false);
    ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "活动"; }));
    EXPECT_EQ(browser->krvWebView()->evaluatedScripts().back(), KRVUIWebViewController::kBlankTargetScript);
    EXPECT_TRUE(browser->backBtn()->isHidden());

    browser->krvWebView()->followLink(site() + "event2.html");
    ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "第二页"; }));
    settle();
    EXPECT_FALSE(browser->backBtn()->isHidden());
    EXPECT_EQ(browser->closeBtn()->frame().x(), 36);

    browser->goBack();
    ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "活动"; }));
    settle();
    EXPECT_TRUE(browser->backBtn()->isHidden());
    EXPECT_EQ(browser->closeBtn()->frame().x(), 0);
}

TEST_F(BrowserTest, ServiceLinksOnThePageOpenNativeScreensInsteadOfLoading)
{
    auto browser = open(false);
    waitUntilIdle();
    const auto before = browser->krvWebView()->request();
    browser->krvWebView()->followLink(site() + "bbs/10001/about");
    settle();
    EXPECT_EQ(browser->krvWebView()->request(), before);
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
    EXPECT_EQ(browser->krvWebView()->frame(), (ui::Rect{0, 20, 375, h - 20}));
    browser->handleGrDown();
    settle();
    EXPECT_EQ(browser->allSubView()->frame(), (ui::Rect{0, 20, 375, 32}));
    asking->dismissViewController(false);
    settle();

    auto bare = open(false, false);
    EXPECT_TRUE(bare->allSubView()->isHidden());
    const ui::Rect page = bare->krvWebView()->frame();
    bare->handleGrDown();
    bare->handleGrUp();
    settle();
    EXPECT_EQ(bare->krvWebView()->frame(), page);
}

} // namespace
