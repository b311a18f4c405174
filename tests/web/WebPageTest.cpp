/*
 * Runs the in-app web pages against the stub server and checks what a user would notice: titles,
 * the progress bar, bar buttons, which links leave the page, and what the menu copies, captures
 * and shares. Most tests build a page with make, put it over asking with present, and pump until
 * its load is over before looking at anything. The navigation member holds the controller around
 * the page, and the checks on the bar and on presented screens go through it. Loops that open
 * several pages dismiss from asking and settle between rounds, so the next page has a free screen
 * to appear on.
 */
#include "LinkRouterTest.h"

#include "web/LinkHandlers.h"
#include "web/WebScreens.h"
#include "web/browser/KRVWebVC.h"
#include "web/site/KRSuperPVTabJumpVC.h"
#include "web/site/KRVSuperPVWebVC.h"
#include "web/site/KRVUserAgreementVC.h"

#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenRouter.h"

#include "core/app/KRAppSetting.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "kits/PhotoAlbum.h"
#include "kits/ShareSheet.h"
#include "support/SettingsDocument.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace velmora::test;

namespace {

class WebPageTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        // The two good pages carry different titles, so a test can tell which one is showing from
        // the web view's title alone.
        server().on("/site/event.html", [](const standin::Request&) {
            return standin::Reply::text("<title>春季活动</title><p>活动</p>", "text/html");
        });
        server().on("/site/event2.html", [](const standin::Request&) {
            return standin::Reply::text("<title>第二页</title>", "text/html");
        });
        // Answers with status 500 and a body, so the failure comes from the HTTP status and not
        // from a lost connection.
        server().on("/site/broken.html",
            [](const standin::Request&) { return standin::Reply::text("gone", "text/plain", 500); });
    }
    // Presents `page` over the asking screen at the root of a navigation controller, as the openers do.
    template <class Page> std::shared_ptr<Page> present(std::shared_ptr<Page> page)
    {
        // Replaces the controller of an earlier call. When this method returns the page is on
        // screen but its load may still be running, so callers that need the content wait with
        // finished().
        navigation = std::make_shared<ui::NavigationController>(page);
        asking->presentViewController(navigation, false);
        settle();
        return page;
    }
    // Arguments after the title go to the page's constructor behind the address, as the post id
    // "123" does for the link pages. The title is set before the page is presented, so it is in
    // place when the first load ends.
    template <class Page, class... Extra>
    std::shared_ptr<Page> make(const std::string& url, const std::string& title = {}, Extra&&... extra)
    {
        auto page = std::make_shared<Page>(url, std::forward<Extra>(extra)...);
        page->setTitle(title);
        return page;
    }
    // Both conditions are needed: a page that has not asked for anything yet is not loading
    // either, and would pass for finished. A failed load counts as finished too, which the
    // broken.html case relies on.
    bool finished(const std::shared_ptr<ui::WebView>& page)
    {
        return pumpUntil([&] { return page->request() && !page->isLoading(); });
    }

    // How far each bar button's picture sits from its button's middle, left to right.
    std::vector<double> imageShiftsOnTheBar()
    {
        // Takes the buttons that sit directly on the bar and passes over those nested deeper in
        // other views.
        auto buttons = ui.findAll([&](const ui::View& view) {
            return dynamic_cast<const ui::Button*>(&view)
                && view.superviewPointer() == navigation->navigationBar().get();
        });
        // The expected shifts are written by position on the bar, so the order in which the search
        // found the buttons must not matter.
        std::sort(buttons.begin(), buttons.end(),
            [&](const auto& a, const auto& b) { return ui.frameOf(*a).x() < ui.frameOf(*b).x(); });
        std::vector<double> shifts;
        for (const auto& view : buttons) {
            auto button = std::static_pointer_cast<ui::Button>(view);
            EXPECT_TRUE(button->currentImage()) << "the bundle's picture shows";
            // Negative means left of the middle: a picture centred at x 18 in a button centred at
            // x 22 gives -4.
            shifts.push_back(ui.frameOf(*button->imageView()).midX() - ui.frameOf(*button).midX());
        }
        return shifts;
    }

    // Set by present(), or by the test itself where the controller has to be prepared before it is
    // shown.
    std::shared_ptr<ui::NavigationController> navigation;
};

// An untitled screen takes 春季活动 from the first page it loads, while 活动详情 given by the opener
// survives that load. Both rounds then move on to a page titled 第二页 and expect the screen's title
// to stay as it was.
TEST_F(WebPageTest, PlainPageTakesThePageTitleOnlyWhenItHasNone)
{
    struct Case {
        const char* openerTitle;
        const char* shown;
    };
    for (const Case& c : {Case{"", "春季活动"}, Case{"活动详情", "活动详情"}}) {
        SCOPED_TRACE(c.openerTitle);
        auto page = present(make<KRVWebVC>(site() + "event.html", c.openerTitle));
        ASSERT_TRUE(finished(page->webView()));
        settle();
        EXPECT_EQ(page->title(), c.shown);
        // Later pages keep the first title.
        page->webView()->followLink(site() + "event2.html");
        // Waiting for the web view's own title proves that the second page has arrived; without it
        // the unchanged screen title could simply have been read too early.
        ASSERT_TRUE(pumpUntil([&] { return page->webView()->title() == "第二页"; }));
        EXPECT_EQ(page->title(), c.shown);
        asking->dismissViewController(false);
        settle();
    }
}

// Notes what the bar shows after each page event.
class RecordingWebVC : public KRVWebVC {
public:
    using KRVWebVC::KRVWebVC;

    // The base handler runs before the event is noted, here and in the two overrides below. In the
    // other order the note would show the bar as the previous event had left it.
    void webViewDidStartLoad(ui::WebView& page) override
    {
        KRVWebVC::webViewDidStartLoad(page);
        events.push_back(progressView()->isClose ? "start:closing" : "start:running");
    }
    void webViewDidFinishLoad(ui::WebView& page) override
    {
        KRVWebVC::webViewDidFinishLoad(page);
        events.push_back(progressView()->isClose ? "finish:closing" : "finish:running");
    }
    void didFailLoadWithError(ui::WebView& page, const std::string& error) override
    {
        KRVWebVC::didFailLoadWithError(page, error);
        events.push_back(progressView()->isClose ? "fail:closing" : "fail:running");
    }
    // Kept in order of arrival, so comparing the whole list also catches a callback that is
    // missing or comes twice.
    std::vector<std::string> events;
};

// The good and the failing address share the first event and differ in the second, yet both leave
// the bar closing. A load that ended without closing it would show up as "finish:running" or
// "fail:running".
TEST_F(WebPageTest, PlainPageProgressBarStartsWithTheLoadAndEndsOnFinishOrFailure)
{
    struct Case {
        const char* address;
        std::vector<std::string> events;
    };
    for (const Case& c : {Case{"event.html", {"start:running", "finish:closing"}},
             Case{"broken.html", {"start:running", "fail:closing"}}}) {
        SCOPED_TRACE(c.address);
        auto page = present(make<RecordingWebVC>(site() + c.address));
        const auto& bar = page->progressView();
        EXPECT_EQ(bar->frame().y(), 0) << "right under the navigation bar";
        ASSERT_TRUE(finished(page->webView()));
        EXPECT_EQ(page->events, c.events);
        // Closing the bar takes time, so whether it is hidden is checked after a wait and not as
        // soon as the load ends.
        advance(2);
        EXPECT_TRUE(bar->isHidden());
        asking->dismissViewController(false);
        settle();
    }
}

// The router takes over a link to a service address: the about screen opens in a navigation
// controller of its own, presented from the one around the page, and the web view keeps the
// request it had.
TEST_F(WebPageTest, PlainPageAsksTheRouterBeforeLoading)
{
    auto page = present(make<KRVWebVC>(site() + "event.html"));
    ASSERT_TRUE(finished(page->webView()));
    // Taken once the first load is over, so that a later difference could come only from the
    // followed link.
    const auto before = page->webView()->request();
    page->webView()->followLink(site() + "bbs/10001/about");
    settle();
    EXPECT_EQ(page->webView()->request(), before);
    auto opened = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(ScreenRouter::isScreen(opened->viewControllers().front(), "AboutViewController"));
}

TEST_F(WebPageTest, AgreementShowsTheBundlesPageAndItsLinksLoadInPlace)
{
    // The agreement screen is opened without parameters and takes its address from this bundle
    // entry, so the entry has to be set before the screen is opened.
    base::Bundle::main().setInfoValue("userPrivacy_url", site() + "event.html");
    // The screen is opened by its identifier, which has to be registered first.
    web::registerScreens();
    auto opened = ScreenRouter::shared().open(
        KRVUserAgreementVC::kIdentifier, {}, asking, ScreenRouter::How::Present);
    settle();
    auto agreement = std::dynamic_pointer_cast<KRVUserAgreementVC>(opened.screen);
    ASSERT_NE(agreement, nullptr);
    EXPECT_EQ(agreement->title(), "Velmora用户协议");
    ASSERT_TRUE(finished(agreement->webView()));
    EXPECT_EQ(agreement->webView()->request()->url, site() + "event.html");

    // A service link is just another page here: no screen opens.
    agreement->webView()->followLink(site() + "bbs/10001/about");
    settle();
    // The request itself has changed, unlike on the plain page, where the same link leaves it
    // untouched.
    EXPECT_EQ(agreement->webView()->request()->url, site() + "bbs/10001/about");
    EXPECT_EQ(agreement->presentedViewController(), nullptr);
}

TEST_F(WebPageTest, LinkPageAddsBackAndCloseOnlyWhereTheBarHasNoLeftItems)
{
    // Its own navigation controller: page back and close, their pictures 4 points left of the
    // buttons' middles.
    auto own = present(make<KRVSuperPVWebVC>(site() + "event.html"));
    ASSERT_EQ(own->navigationItem().leftBarButtonItems().size(), 2u);
    ASSERT_NE(own->navigationItem().rightBarButtonItem(), nullptr);
    // The third entry belongs to the right item, whose picture is centred.
    EXPECT_EQ(imageShiftsOnTheBar(), (std::vector<double>{-4, -4, 0}));
    asking->dismissViewController(false);
    settle();

    // Pushed where the navigation controller gives a back button of its own: that one stays.
    auto stack = std::make_shared<HNPNavigationController>(std::make_shared<KRViewController>());
    asking->presentViewController(stack, false);
    auto pushed = make<KRVSuperPVWebVC>(site() + "event.html");
    stack->pushViewController(pushed, false);
    settle();
    // Had the page added its own two items beside the controller's, there would be three here.
    EXPECT_EQ(pushed->navigationItem().leftBarButtonItems().size(), 1u);
    EXPECT_NE(pushed->navigationItem().rightBarButtonItem(), nullptr);
}

// backVC decides by the page's place in the stack: with a screen beneath it pops, at the root it
// dismisses the whole controller. The parts build on one another, since the pop leaves the first
// page alone in the stack, as the dismissal needs.
TEST_F(WebPageTest, LinkPageBackClosePopAndDismiss)
{
    auto page = present(make<KRVSuperPVWebVC>(site() + "event.html"));
    ASSERT_TRUE(finished(page->webView()));
    page->webView()->followLink(site() + "event2.html");
    // The second page has to be in before going back, or the web view would have no history to
    // return through.
    ASSERT_TRUE(pumpUntil([&] { return page->webView()->title() == "第二页"; }));

    // Page back goes back in the page, the first left item alike.
    page->navigationItem().leftBarButtonItems().front()->action(*page->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(pumpUntil([&] { return page->webView()->title() == "春季活动"; }));

    // Pushed: close pops it.
    auto pushed = make<KRVSuperPVWebVC>(site() + "event2.html");
    navigation->pushViewController(pushed, false);
    settle();
    pushed->backVC();
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // At the root of its own stack: close dismisses it.
    page->backVC();
    settle();
    EXPECT_EQ(asking->presentedViewController(), nullptr);
}

// The bar is hidden before the page is presented, so it can be visible afterwards only if the page
// brought it back. present() can't be used, as it shows the controller before there is a chance to
// hide the bar.
TEST_F(WebPageTest, ListPageShowsTheNavigationBarOnEveryAppearance)
{
    auto page = make<KRSuperPVTabJumpVC>(site() + "event.html");
    navigation = std::make_shared<ui::NavigationController>(page);
    navigation->setNavigationBarHidden(true);
    asking->presentViewController(navigation, false);
    settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

// With a post id, url() is built from that id and not from the address given to the constructor:
// "123" yields app/10001/post/123 although the page was made for event.html. Nothing has to be
// shown or loaded for that.
TEST_F(WebPageTest, PostAddressIsBuiltOnTheCommunitySite)
{
    auto page = make<KRVSuperPVWebVC>(site() + "event.html", "", "123");
    EXPECT_EQ(page->url(), site() + "app/10001/post/123");
}

// Moving on to a second page after opening is what gives these tests their point: the opened
// address and the one showing differ, so a menu item that used the wrong one would be caught.
class LinkPageMenuTest : public WebPageTest {
protected:
    // The page opened with a signed address, then navigated elsewhere.
    template <class Page> std::shared_ptr<Page> openSigned(const std::string& query = "id=3")
    {
        // By default the address ends in event.html?id=3&vl_uid=7&vl_token=secret, and the tests
        // expect event.html?id=3 back from the menu.
        auto page = make<Page>(site() + "event.html?" + query + "&vl_uid=7&vl_token=secret", "活动", "123");
        present(page);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(finished(page->webView()));
        page->webView()->followLink(site() + "event2.html");
        EXPECT_TRUE(pumpUntil([&] { return page->webView()->title() == "第二页"; }));
        return page;
    }
    // The first settle brings the menu up before its caption is tapped, the second lets the chosen
    // action run. A failed ASSERT ends this method but not the test that called it, so tests check
    // the outcome themselves.
    void choose(const std::shared_ptr<KRVSuperPVWebVC>& page, const std::string& title)
    {
        page->managerBtnClicked();
        settle();
        ASSERT_TRUE(ui.tap(title)) << title;
        settle();
    }
};

TEST_F(LinkPageMenuTest, MenuItemsDependOnTheKindOfPage)
{
    auto titles = [](const base::Json& items) {
        std::vector<std::string> out;
        for (const auto& item : items) {
            EXPECT_EQ(item["image"], "");
            out.push_back(item["title"].get<std::string>());
        }
        return out;
    };
    // Pages that are not presented are enough, since the list follows from the class of the page.
    // The link page has three items, and KRSuperPVTabJumpVC has the last two of them.
    EXPECT_EQ(titles(KRVSuperPVWebVC("").menuStr()),
        (std::vector<std::string>{"截图评论", "截图分享", "复制网址"}));
    EXPECT_EQ(titles(KRSuperPVTabJumpVC("").menuStr()), (std::vector<std::string>{"截图分享", "复制网址"}));
}

TEST_F(LinkPageMenuTest, CopyGivesTheOpenedAddressWithoutTokenAfterNavigating)
{
    auto page = openSigned<KRVSuperPVWebVC>();
    choose(page, "复制网址");
    EXPECT_EQ(ui::Pasteboard::general().string(), site() + "event.html?id=3");
    EXPECT_NE(ui.findText("复制网址成功!"), nullptr);
    // The notice goes away by itself, with no tap needed.
    advance(2);
    settle();
    EXPECT_EQ(ui.findText("复制网址成功!"), nullptr);
}

TEST_F(LinkPageMenuTest, ScreenshotIsTheWholeWindowKeptInTheAlbumAndDocuments)
{
    auto page = openSigned<KRVSuperPVWebVC>();
    const gfx::Image shot = page->screenShot();
    const double scale = ui::Screen::main().scale();
    const ui::Size screen = ui::Screen::main().size();
    // The picture is measured in pixels, the screen in points: 375 by 667 points at scale 2 would
    // give 750 by 1334.
    EXPECT_EQ(shot.pixelWidth(), static_cast<int>(screen.width * scale));
    EXPECT_EQ(shot.pixelHeight(), static_cast<int>(screen.height * scale));
    EXPECT_EQ(page->saveImagePath(), base::documentsFolder() + "/screenShow.png");
    // The album and the file may get their copies after screenShot() has returned, so both are
    // waited for. The count of 1 needs an album that is empty when the test starts.
    ASSERT_TRUE(pumpUntil([] { return kits::PhotoAlbum::shared().savedFiles().size() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return base::fileExists(page->saveImagePath()); }));
    auto written = gfx::Image::fromFile(page->saveImagePath());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->pixelHeight(), shot.pixelHeight());
}

TEST_F(LinkPageMenuTest, ScreenshotCommentHandsThePostAndPictureToTheCommentBox)
{
    // Holds copies, because the handler receives its arguments by reference and they are checked
    // after it has returned.
    struct Shown {
        std::shared_ptr<ui::ViewController> vc;
        std::string postId;
        gfx::Image picture;
    };
    // Stays empty until the handler runs, so a handler that was not called fails the check below
    // instead of comparing blank values.
    std::optional<Shown> shown;
    web::LinkHandlers::shared().showReplyView
        = [&](const web::LinkHandlers::Screen& vc, const std::string& postId, const gfx::Image& picture) {
              shown = Shown{vc, postId, picture};
          };
    auto page = openSigned<KRVSuperPVWebVC>();
    choose(page, "截图评论");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->vc, page);
    EXPECT_EQ(shown->postId, "123");
    EXPECT_EQ(shown->picture.pixelWidth(),
        static_cast<int>(ui::Screen::main().size().width * ui::Screen::main().scale()));
    ASSERT_TRUE(pumpUntil([] { return kits::PhotoAlbum::shared().savedFiles().size() == 1; }));
}

TEST_F(LinkPageMenuTest, ShareSendsTheScreenshotWithTheTokenFreeAddressCutTo80Characters)
{
    // The query has 92 characters and event.html? adds 11, so this address passes 80 whatever the
    // length of site(). The short case has 15 characters, plus two spaces, and stays whole while
    // site() is at most 63 long.
    const std::string longQuery = "q=" + std::string(90, 'x');
    struct Case {
        std::string query;
        bool cut;
    };
    for (const Case& c : {Case{"id=3", false}, Case{longQuery, true}}) {
        SCOPED_TRACE(c.query);
        auto page = openSigned<KRSuperPVTabJumpVC>(c.query);
        const std::string address = site() + "event.html?" + c.query;
        choose(page, "截图分享");
        ASSERT_TRUE(pumpUntil([] { return kits::ShareSheet::shared().sheet() != nullptr; }));
        EXPECT_EQ(kits::ShareSheet::shared().sheet()->title(), "分享");
        // Sharing starts with the sheet's first action; the shared content is read after that.
        kits::ShareSheet::shared().sheet()->tapAction(0);
        settle();
        const auto& shared = kits::ShareSheet::shared().lastShared();
        ASSERT_TRUE(shared);
        // The limit applies to the address with its two trailing spaces, so the long case loses
        // the spaces and the end of its query. The url field below keeps the full address in both
        // cases.
        EXPECT_EQ(shared->content, c.cut ? (address + "  ").substr(0, 80) : address + "  ");
        EXPECT_EQ(shared->url, address);
        EXPECT_EQ(shared->title, "Velmora");
        EXPECT_EQ(shared->mediaType, kits::ShareContent::MediaType::Link);
        auto picture = gfx::Image::decode(shared->imageData);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(),
            static_cast<int>(ui::Screen::main().size().width * ui::Screen::main().scale()));
        EXPECT_FALSE(kits::ShareSheet::shared().lastOptions()->allowCallback);
        EXPECT_NE(ui.findText("分享成功"), nullptr);
        asking->dismissViewController(false);
        settle();
    }
}

TEST_F(LinkPageMenuTest, ShareEditScreenTakesTheThemeColour)
{
    struct Case {
        const char* name;
        std::optional<gfx::Color> theme;
        gfx::Color buttons;
    };
    // With no theme colour set, the buttons fall back to rgb(255, 102, 0).
    const Case cases[] = {
        {"theme colour", gfx::Color::rgb(0x12, 0xAB, 0x3C), gfx::Color::rgb(0x12, 0xAB, 0x3C)},
        {"no theme colour", std::nullopt, gfx::Color::rgb(255, 102, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed before the page is opened, so the page and the share editor both start out with
        // the colour of this round.
        editSetting([&](KRAppSetting& s) { s.themeColor = c.theme; });
        auto page = openSigned<KRVSuperPVWebVC>();
        choose(page, "截图分享");
        ASSERT_TRUE(pumpUntil([] { return kits::ShareSheet::shared().sheet() != nullptr; }));
        kits::ShareSheet::shared().sheet()->tapAction(0);
        settle();
        auto editor = showLastShareEditor();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->cancel, c.buttons);
        EXPECT_EQ(editor->send, c.buttons);
        // The editor lies over the page, so it is closed by its own button before the page is
        // dismissed.
        ASSERT_TRUE(ui.tap("取消"));
        asking->dismissViewController(false);
        settle();
    }
}

} // namespace
