#include "LinkRouterTest.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "web/KRHtmlToApp.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/UserDefaults.h"
#include "support/SettingsDocument.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"

using namespace velmora::test;

namespace {

// `handled` with a null `route` means that the link is claimed, so the page must not load it,
// although no screen opens.
struct RouteCase {
    std::string url;
    bool handled;
    const char* route; // what opens; nullptr for nothing
    base::Json parameters; // a subset of the route's parameters
};

class KRHtmlToAppTest : public LinkRouterTest { };

// Service links, as the entry rule meets them: the answer, and the screen that opens (if any).
TEST_F(KRHtmlToAppTest, ServiceLinksOpenTheirScreens)
{
    // The table contains member-only links such as new posts and chats, which would show the login
    // page to a visitor.
    logIn();
    const std::string b = site() + "bbs/10001";
    const RouteCase cases[] = {
        {b + "/channel/44", true, routes::kChannelLoader, {{"kind_id", "44"}}},
        {b + "/channel/5", false, nullptr, {}}, // one character is not an id
        {b + "/channel/12", true, routes::kChannelLoader, {{"kind_id", "12"}}},
        {site() + "app/tolvex_10001/post/123abc", true, routes::kPost, {{"post_id", "123"}}},
        {site() + "bbs/tolvex_10001/post/7", false, nullptr, {}},
        {site() + "app/10001/newpostdraft", true, routes::kNewPost, {{"super_pv_jump", true}}},
        {b + "/chat/42/%E5%BC%A0%E4%B8%89", true, routes::kChat, {{"to_uid", "42"}, {"to_name", "张三"}}},
        {b + "/chat/42", false, nullptr, {}},
        {b + "/about", true, routes::kAbout, base::Json::object()},
        {b + "/personalpage/77", true, routes::kPersonalPage, {{"user_id", "77"}}},
        {b + "/personalpage/7", false, nullptr, {}},
        {b + "/points/3", false, nullptr, {}},
        {b + "/withdraw/list/9901", true, routes::kWithdrawDetail, {{"withdraw_id", "9901"}}},
        {b + "/trade/SN20240101", true, routes::kTradeDetail, {{"order_sn", "SN20240101"}}},
        {b + "/lottery", true, nullptr, {}}, // not supported: a toast, and nothing loads
        {site() + "bbs/100012/channel/44", true, nullptr, {}}, // a longer kind matches, then is unsupported
        // Only "http:" is routed, and only the text before a second "http:" counts.
        {"https://" + b.substr(7) + "/about", false, nullptr, {}},
        {"ftp://" + b.substr(7) + "/about", false, nullptr, {}},
        {"http://elsewhere.example/?to=" + b + "/about", false, nullptr, {}},
        {b + "/about?from=http://elsewhere.example/", true, routes::kAbout, base::Json::object()},
        {"open:" + b + "/about", true, routes::kAbout, base::Json::object()}, // mid-text
        {"newtab:" + b + "/about", true, routes::kAbout, base::Json::object()}, // service rule first
        {site() + "event.html", false, nullptr, {}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(
            KRHtmlToApp::isSupPVRuleWithUrlStr(c.url, asking, nullptr, ui::WebFrame::mainFrame()), c.handled);
        settle();
        auto screen = routed();
        if (!c.route) {
            EXPECT_EQ(asking->presentedViewController(), nullptr);
        } else if (!screen) {
            // Records the failure without leaving the test, so the remaining links are still
            // tried.
            ADD_FAILURE() << "nothing routed";
        } else {
            EXPECT_EQ(screen->route, c.route);
            // Compares just the listed keys, so a screen may carry more. A missing key reads as a
            // null value and therefore fails against the expected one.
            for (const auto& [key, value] : c.parameters.items())
                EXPECT_EQ(screen->parameters.value(key, base::Json()), value) << key;
        }
        if (asking->presentedViewController()) {
            asking->dismissViewController(false);
            settle();
        }
        // The router remembers the asking screen even for links that it turns down.
        EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().vc(), asking);
    }
}

TEST_F(KRHtmlToAppTest, OpenedScreensComeFramedWithTitleAndBackButton)
{
    logIn();
    const std::string b = site() + "bbs/10001";
    struct Framed {
        std::string url;
        std::string title;
    };
    for (const Framed& f : {Framed{b + "/post/12", "查看话题"}, Framed{b + "/newpost", "发帖"},
             Framed{b + "/chat/42/Lin", "私信Lin"}, Framed{b + "/personalpage/77", "个人主页"}}) {
        SCOPED_TRACE(f.url);
        ASSERT_TRUE(KRHtmlToApp::isGotoAppWithUrlStr(f.url, asking));
        settle();
        auto screen = routed();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), f.title);
        EXPECT_TRUE(screen->hidesBottomBarWhenPushed);
        auto back = screen->navigationItem().leftBarButtonItem();
        ASSERT_NE(back, nullptr);
        // Runs the button's action directly, with the button as its own argument. The screen has
        // to dismiss itself and leave nothing presented.
        back->action(*back);
        settle();
        EXPECT_EQ(asking->presentedViewController(), nullptr);
    }
}

TEST_F(KRHtmlToAppTest, SlideContainersHoldTheirPagesInOrder)
{
    logIn();
    // The two names set here appear in the expected titles: the first as the title of the section
    // container, the second at the start of the last feed page's title.
    editSetting([&](KRAppSetting& s) { s.pindaoName = "频道"; });
    editSetting([&](KRAppSetting& s) { s.unfocusName = "大家的"; });
    // Seeded so that the check at the end can show that following these links removes the stored
    // count.
    base::UserDefaults::standard().setString("3", "feed_cnt");
    const std::string b = site() + "bbs/10001";
    struct Slides {
        std::string url;
        std::string title;
        std::vector<std::string> routes;
        std::vector<std::string> titles;
    };
    const Slides cases[] = {
        {b + "/atme", "动态", {routes::kFeed, routes::kFeed, routes::kFeed},
            {"@我的动态", "朋友动态", "大家的动态"}},
        {b + "/friends", "聊天", {routes::kChatList, routes::kFriends, routes::kNearbyUsers},
            {"私信", "通讯录", "附近的人"}},
        {b + "/section", "频道", {routes::kChannelList, routes::kNearHotChannels, routes::kCreateChannel},
            {"社区频道", "附近热点", "创建频道"}},
    };
    for (const Slides& c : cases) {
        SCOPED_TRACE(c.url);
        ASSERT_TRUE(KRHtmlToApp::isGotoAppWithUrlStr(c.url, asking));
        settle();
        auto slides = std::dynamic_pointer_cast<PXSlideSegmentController>(presented());
        ASSERT_NE(slides, nullptr);
        EXPECT_EQ(slides->title(), c.title);
        std::vector<std::string> routesSeen, titles;
        for (const auto& page : slides->viewControllers()) {
            auto screen = std::dynamic_pointer_cast<RoutedScreen>(page);
            // A page of another type is entered as "?", which keeps the positions aligned and
            // makes the mismatch visible in the comparison.
            routesSeen.push_back(screen ? screen->route : "?");
            titles.push_back(page->title());
        }
        EXPECT_EQ(routesSeen, c.routes);
        EXPECT_EQ(titles, c.titles);
        asking->dismissViewController(false);
        settle();
    }
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey("feed_cnt"));
}

TEST_F(KRHtmlToAppTest, MemberOnlyLinksShowTheLoginPageToAVisitor)
{
    const std::string b = site() + "bbs/10001";
    // These links count as handled although a visitor gets the login page. Chat with member 0 is
    // among them, so the login check comes before the check of the member id.
    for (const std::string& url :
        {b + "/newpost", b + "/chat/0/x", b + "/chat/42/Lin", b + "/atme", b + "/friends"}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(KRHtmlToApp::isGotoAppWithUrlStr(url, asking));
        settle();
        auto screen = routed();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->route, routes::kLogin);
        asking->dismissViewController(false);
        settle();
    }
    // A member asking for member 0 gets nothing.
    logIn();
    EXPECT_TRUE(KRHtmlToApp::isGotoAppWithUrlStr(b + "/chat/0/x", asking));
    settle();
    EXPECT_EQ(asking->presentedViewController(), nullptr);
}

TEST_F(KRHtmlToAppTest, CachedChannelOpensTheHomeItsKindSelects)
{
    struct KindCase {
        long kStatus;
        const char* route;
        bool framed;
    };
    for (const KindCase& c :
        {KindCase{3, "HNPCircleViewController", true}, KindCase{132, "MusicListCollectionController", true},
            KindCase{0, "HNPCircleViewController", true}, KindCase{128, "KRVOpprovePindaoTableVc", false},
            KindCase{32, "HNPCircleViewController", false}}) {
        SCOPED_TRACE(c.kStatus);
        // Puts the channel's reply into the cache under the key for user 0, as nobody is logged in
        // here, and channel 44. The home can then be chosen from the cached `k_status`.
        KRVUrlCacher().insertUrlStr(
            ApiUrl::channelUrlStr() + "#uid:0#id:44", {{"ret", 1}, {"k_status", c.kStatus}});
        KRHtmlToApp::toPindaoVCWithPindaoId(44, asking);
        settle();
        auto screen = routed();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->route, c.route);
        EXPECT_EQ(screen->parameters["kind_id"], "44");
        // The parameter may be absent, which counts as false. Of the kinds listed, 32 alone has to
        // set it.
        EXPECT_EQ(screen->parameters.value("buy_money_post", false), c.kStatus == 32);
        EXPECT_EQ(screen->hidesBottomBarWhenPushed, c.framed);
        // The left button must be present exactly when the bottom bar is hidden, so both follow
        // the same flag.
        EXPECT_EQ(screen->navigationItem().leftBarButtonItem() != nullptr, c.framed);
        asking->dismissViewController(false);
        settle();
    }
}

TEST_F(KRHtmlToAppTest, NewTabLinksOpenASecondBrowserWithoutThePrefix)
{
    // The second link carries the prefix twice, and both copies have to go before the address
    // reaches the browser.
    for (const std::string& url :
        {"newtab:" + site() + "event2.html", "newtab:newtab:" + site() + "event2.html"}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(KRHtmlToApp::isSupPVRuleWithUrlStr(url, asking, nullptr, ui::WebFrame::mainFrame()));
        settle();
        auto browser = std::dynamic_pointer_cast<KRVUIWebViewController>(asking->presentedViewController());
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->webViewUrl(), site() + "event2.html");
        EXPECT_TRUE(browser->isShowBall());
        EXPECT_TRUE(browser->isShowTitle());
        asking->dismissViewController(false);
        settle();
    }
    // The prefix counts at the start of the text; inside an address it is ordinary content and the
    // link is refused.
    EXPECT_FALSE(KRHtmlToApp::isNewWebOpenWithUrlStr("http://x/newtab:y", asking));
}

TEST_F(KRHtmlToAppTest, PointsLinksGoToTheWalletHandler)
{
    std::vector<std::string> calls;
    // Replaces the wallet handler with one that notes the id, the type and whether the right
    // screen was passed on.
    web::LinkHandlers::shared().toIntegraDetail
        = [&](const KRHtmlToApp::Screen& vc, const std::string& id, const std::string& type) {
              calls.push_back(id + "/" + type + (vc == asking ? "" : " (other screen)"));
          };
    const std::string b = site() + "bbs/10001";
    // `%31` is the encoded digit 1, so the handler must receive the decoded type and the note
    // reads "3/1".
    EXPECT_TRUE(KRHtmlToApp::isGotoAppWithUrlStr(b + "/points/3/%31", asking));
    EXPECT_FALSE(KRHtmlToApp::isGotoAppWithUrlStr(b + "/points/3", asking));
    // A single entry also proves that the link without a type did not reach the handler.
    EXPECT_EQ(calls, std::vector<std::string>{"3/1"});
}

} // namespace
