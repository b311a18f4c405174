/*
 * Builds the tab bar from small hand-written layouts and checks its screens, buttons, icons, click
 * statistics and rotation. A test describes its tabs, install() stores them in the settings and
 * makes a fresh tab bar the root of a new key window, and the helpers read back what came out. A
 * tab that points to a channel needs that channel's record before its screen can be chosen: a
 * cached one completes the bar at once, otherwise a request goes out and the buttons wait until it
 * has ended, well or badly. Cases in a loop share one process, so singletons are reset where
 * leftovers would count.
 */
#include "StandInScreens.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "core/app/CommunitySite.h"
#include "core/app/KRAPPObject.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVUrlCacher.h"
#include "core/stats/VLCollocInfoTool.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "shell/AppDelegate.h"
#include "shell/HNPTabBarButton.h"
#include "shell/HNPTabBarController.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"
#include "kits/Analytics.h"
#include "net/HttpClient.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/Window.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace {

// One tab as a test writes it; install() turns it into the model of the settings and marks it as
// shown.
struct Tab {
    // In these layouts 0 to 3 are the built-in tabs and 4 is a custom one whose screen follows
    // from its url. A tab with another id, such as 7, is left out of the bar.
    long tab_id = 0;
    std::string name;
    std::string imgID;
    std::string url;
    // Asks for this tab to be selected at the start. If several ask, the last one wins; if none
    // does, the first tab is selected.
    bool first = false;
};

// Takes a reference so that typeid sees the class of the object itself, whatever type the caller's
// pointer has.
std::string className(const ui::ViewController& controller)
{
    return KRViewController::pageNameOf(typeid(controller));
}

class TabBarTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The tests compare titles and alerts as Chinese text, so the language is fixed before a
        // screen is built.
        QLLocalizable::initUserLanguageToChinese();
        // Channel tabs get their homes through the screen router.
        AppDelegate::registerScreens();
    }
    void TearDown() override
    {
        // Left to the fixture's destructor, the window and the tab bar would outlive the teardown
        // of ServiceTest and what it set up for them.
        window.reset();
        root.reset();
        ServiceTest::TearDown();
    }

    static std::string site() { return CommunitySite::communitySiteBase(); }

    // Installs a tab bar built from `tabs` as the key window's root.
    std::shared_ptr<HNPTabBarController> install(const std::vector<Tab>& tabs)
    {
        std::vector<VuoTabsModel> layout;
        for (const Tab& tab : tabs) {
            VuoTabsModel model;
            model.tab_id = tab.tab_id;
            model.name = tab.name;
            model.imgID = tab.imgID;
            model.url = tab.url;
            model.fistPage = tab.first;
            model.show = true;
            layout.push_back(model);
        }
        // Written before the tab bar is constructed, since the bar takes its tabs from the shared
        // settings and not from an argument.
        editSetting([&](KRAppSetting& s) { s.tabsModelArray = std::move(layout); });
        root = std::make_shared<HNPTabBarController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        ui.settle();
        return root;
    }

    // Empty as long as the bar still waits for a channel record, which is how the tests tell a
    // waiting bar from a finished one.
    std::vector<std::string> buttonTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& button : root->customTabBar()->buttons())
            titles.push_back(button->currentTitle());
        return titles;
    }
    // The class name of each tab's screen, in tab order.
    std::vector<std::string> screens() const
    {
        std::vector<std::string> names;
        for (const auto& tab : root->viewControllers())
            names.push_back(className(*screenOf(tab)));
        return names;
    }
    // Null when the tab's screen is of another class than T. An index past the last tab throws
    // from at() and fails the test instead of reading out of range.
    template <typename T = ui::ViewController> std::shared_ptr<T> screenAt(size_t index) const
    {
        return std::dynamic_pointer_cast<T>(screenOf(root->viewControllers().at(index)));
    }
    // A tab may be a navigation controller around its screen; then the first controller on its
    // stack is meant. A bare screen, or a navigation controller with an empty stack, is returned
    // as it is.
    static std::shared_ptr<ui::ViewController> screenOf(const std::shared_ptr<ui::ViewController>& tab)
    {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tab);
        return nav && !nav->viewControllers().empty() ? nav->viewControllers().front() : tab;
    }
    // Collects the names of all click events since the analytics singleton was last reset, so a
    // test that wants the effect of one tap resets it just before.
    std::vector<std::string> clickEvents() const
    {
        std::vector<std::string> names;
        for (const auto& record : kits::Analytics::shared().records()) {
            if (record.kind == kits::Analytics::Kind::Event && record.name == "click_event")
                names.push_back(base::stringValue(record.attributes, "name"));
        }
        return names;
    }
    static std::vector<std::string> alerts() { return alertsOnScreen(); }
    // A channel tab between the recommend and me tabs.
    std::shared_ptr<HNPTabBarController> installChannelTab(const std::string& channelId, bool first = false)
    {
        // The channel sits at index 1 between ids 0 and 3, so the order on screen has to come from
        // the layout and not from the ids.
        return install({{0, "推荐", "app_0", "", false},
            {4, "圈子", "app_4_2", site() + "app/10001/channel/" + channelId, first},
            {3, "我的", "app_3", "", false}});
    }

    UIDriver ui;
    std::shared_ptr<HNPTabBarController> root;
    std::shared_ptr<ui::Window> window;
};

// For frames that come out of a calculation, where the last bits may differ from the expected
// expression.
void expectNear(const ui::Rect& actual, const ui::Rect& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

const std::vector<Tab> kFourTabs = {{0, "推荐", "app_0", "", false}, {1, "频道", "app_1", "", false},
    {2, "发现", "app_2", "", false}, {3, "我的", "app_3", "", false}};

TEST_F(TabBarTest, LayoutsGiveTabsTitlesScreensAndFirstPage)
{
    struct Case {
        const char* what;
        // A function, so that a case can alter its own copy of kFourTabs before handing it over.
        std::function<std::vector<Tab>()> tabs;
        std::vector<std::string> titles;
        std::vector<std::string> screens;
        // Not looked at when the layout is empty, because such a bar has no selection to check.
        size_t selected;
    };
    const std::vector<Case> cases = {
        {"four built-in tabs, no first page", [] { return kFourTabs; }, {"推荐", "频道", "发现", "我的"},
            {"HNPHotViewController", "HNPChannelViewController", "HNPFindViewController",
                "MyTableViewController"},
            0},
        {"the last of two first pages wins",
            [] {
                auto tabs = kFourTabs;
                tabs[1].first = tabs[2].first = true;
                return tabs;
            },
            {"推荐", "频道", "发现", "我的"},
            {"HNPHotViewController", "HNPChannelViewController", "HNPFindViewController",
                "MyTableViewController"},
            2},
        {"an unknown tab id gets neither screen nor button",
            [] {
                return std::vector<Tab>{
                    {0, "推荐", "", "", false}, {7, "其他", "", "", false}, {3, "我的", "", "", true}};
            },
            {"推荐", "我的"}, {"HNPHotViewController", "MyTableViewController"}, 1},
        {"custom tabs by address",
            [] {
                // The end of the address picks the screen: "square" gives the pager, "event" the
                // activity list, and an outside address the web page. A channel address without an
                // id yields no tab, so four entries make three buttons, and the event tab is
                // selected at index 1.
                return std::vector<Tab>{{4, "广场", "app_4_3", site() + "app/10001/square", false},
                    {4, "活动", "app_4", site() + "bbs/tolvex_10001/event", true},
                    {4, "网页", "", "http://example.com/page", false},
                    {4, "空频道", "", site() + "app/10001/channel/", false}};
            },
            {"广场", "活动", "网页"},
            {"PXSlideSegmentController", "HotActivityPindaoTableVC2", "KRVUIWebViewController"}, 1},
        {"an empty layout gives an empty bar", [] { return std::vector<Tab>{}; }, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install(c.tabs());
        EXPECT_EQ(buttonTitles(), c.titles);
        EXPECT_EQ(screens(), c.screens);
        if (!c.titles.empty()) {
            EXPECT_EQ(root->selectedIndex(), c.selected);
            auto buttons = root->customTabBar()->buttons();
            // Tags count up from kFirstTag in bar order, and the buttons share the 375 points
            // evenly: four of them start at 0, 93.75, 187.5 and 281.25.
            for (size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_EQ(buttons[i]->isSelected(), i == c.selected) << i;
                EXPECT_EQ(buttons[i]->tag(), HNPTabBar::kFirstTag + static_cast<int>(i));
                // Side by side across the bar.
                EXPECT_DOUBLE_EQ(buttons[i]->frame().x(), 375.0 / static_cast<double>(buttons.size()) * i);
            }
        }
    }
}

TEST_F(TabBarTest, CustomTabScreensAreSetUpForTheirAddress)
{
    // The square is addressed under "bbs/" here and under "app/" in the layout test, and the event
    // page the other way round; both forms lead to the same screens.
    install({{4, "广场", "", site() + "bbs/10001/square", true},
        {4, "活动", "", site() + "app/10001/event", false},
        {4, "网页", "", "http://example.com/page?x=1", false}});

    auto pager = screenAt<PXSlideSegmentController>(0);
    ASSERT_NE(pager, nullptr);
    pager->view(); // the button goes on as the view loads
    EXPECT_NE(HNPMsgLeftTopBtn::of(*pager), nullptr);
    std::vector<std::string> pages;
    for (const auto& page : pager->viewControllers())
        pages.push_back(className(*page) + ":" + page->title());
    // Class and title are joined so that one comparison covers the pages, their titles and their
    // order.
    EXPECT_EQ(pages,
        (std::vector<std::string>{"HotNewInteractionTableVC:最新回复", "HotDotPindaoTableVC:最热话题",
            "HotPhotoPindaoTableVC:图片话题"}));
    auto titleView = pager->navigationItem().titleView();
    ASSERT_NE(titleView, nullptr);
    // A title view of 80 points centred in 375 starts at 147.5.
    EXPECT_EQ(titleView->frame().x(), 375.0 / 2 - 40);
    EXPECT_EQ(titleView->frame().size, (ui::Size{80, 44}));
    EXPECT_NE(ui.findText("广场"), nullptr);

    auto web = screenAt<KRVUIWebViewController>(2);
    ASSERT_NE(web, nullptr);
    // The address reaches the web page whole, with its query.
    EXPECT_EQ(web->webViewUrl(), "http://example.com/page?x=1");
    EXPECT_TRUE(web->isShowBall());
    EXPECT_TRUE(web->isShowTitle());
}

TEST_F(TabBarTest, IconsComeFromTheCacheOrTheBundle)
{
    struct Case {
        long tabId;
        std::string imgID;
        std::string normal;
        std::string selected;
    };
    // Tabs 0 and 3 have icons of their own. Tab 4 takes a numbered one, hot3 or hot6 in these
    // rows, and falls back to hot1 for the ids that give no usable number, the empty one included.
    // The selected name is the normal one with a 2 before the extension.
    const std::vector<Case> cases = {
        {0, "app_0", "3.0_new_推荐.png", "3.0_new_推荐2.png"},
        {3, "0", "3.0_new_我的.png", "3.0_new_我的2.png"},
        {4, "app_4_3", "3.0_new_hot3_.png", "3.0_new_hot3_2.png"},
        {4, "app_4", "3.0_new_hot1_.png", "3.0_new_hot1_2.png"},
        {4, "a_b_c_d_e_6", "3.0_new_hot6_.png", "3.0_new_hot6_2.png"},
        {4, "a_b_c_d_e_f_7", "3.0_new_hot1_.png", "3.0_new_hot1_2.png"},
        {4, "", "3.0_new_hot1_.png", "3.0_new_hot1_2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imgID);
        VuoTabsModel tab;
        tab.tab_id = c.tabId;
        tab.imgID = c.imgID;
        auto icons = HNPTabBarController::iconsForTab(tab);
        ASSERT_TRUE(icons.has_value());
        EXPECT_EQ(icons->normalName, c.normal);
        EXPECT_EQ(icons->selectedName, c.selected);
        // No cached image is named for any of these ids, not even for the plain "0"; a number such
        // as 77 further down does name one.
        EXPECT_FALSE(icons->cachedImageId.has_value());
    }
    // An id outside the known tabs has no icons at all, not a fallback.
    VuoTabsModel outside;
    outside.tab_id = 5;
    EXPECT_FALSE(HNPTabBarController::iconsForTab(outside).has_value());
    EXPECT_TRUE(server().requests("comm/comm_img").empty());

    // A community icon in the cache is the tab's icon, drawn in the theme colour when selected; one
    // that is not cached yet is fetched for the next launch and the bundle's icon stands in.
    auto cached = gfx::Image::solidColor(ui::Color::rgb(0, 0, 0), {40, 40});
    // The file name carries the image id that the first tab asks for below, and the file must
    // exist before the bar is built. It is black, so that the recolouring of the selected state
    // can be seen.
    ASSERT_TRUE(base::writeFileAtomically(base::documentsFolder() + "/quil_pic_77.png", *cached.pngData()));
    editSetting([&](KRAppSetting& s) { s.themeColor = ui::Color::rgb(0, 200, 0); });
    install({{0, "推荐", "77", "", true}, {3, "我的", "88", "", false}});

    auto buttons = root->customTabBar()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    gfx::Image normal = buttons[0]->imageForState(ui::StateNormal);
    gfx::Image selected = buttons[0]->imageForState(ui::StateSelected);
    ASSERT_TRUE(normal);
    ASSERT_TRUE(selected);
    // The size tells the two sources apart: the cached picture is 40 points wide, the bundle's
    // icon 20.
    EXPECT_EQ(normal.size(), (ui::Size{40, 40}));
    EXPECT_EQ(normal.pixel(20, 20), ui::Color::rgb(0, 0, 0));
    EXPECT_EQ(selected.pixel(20, 20), ui::Color::rgb(0, 200, 0));

    gfx::Image builtIn = buttons[1]->imageForState(ui::StateNormal);
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn.size(), (ui::Size{20, 20}));
    EXPECT_TRUE(builtIn.sharesPixelsWith(*gfx::Image::named("3.0_new_我的.png")));

    // The download runs beside the build of the bar, so the loop has to turn before the request
    // can be seen.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("comm/comm_img").empty(); }));
    auto requests = server().requests("comm/comm_img");
    // Exactly one request: image 77 was found on disk and is not asked for again.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("id"), "88");
}

TEST_F(TabBarTest, ChannelTabPicksItsScreenByTheFirstKindBit)
{
    struct Case {
        long kStatus;
        std::string screen;
        bool messageButton = true;
        bool buyMoney = false;
        bool buyGift = false;
    };
    // The lowest set bit that means a screen decides. 6 is 2 + 4, and the 2 gives the waterfall.
    // 132 is 4 + 128, and the 4 gives the music list. 160 is 32 + 128, and the 32 gives the circle
    // with buy_money_post. Without any bit the circle is taken.
    const std::vector<Case> cases = {
        {0, "HNPCircleViewController"},
        {1, "HNPCircleViewController"},
        {3, "HNPCircleViewController"},
        {6, "KRWaterfallVC"},
        {4, "MusicListCollectionController", false},
        {8, "PindaoIndexViewController"},
        {16, "HNPCircleViewController"},
        {160, "HNPCircleViewController", true, true, false},
        {64, "HNPCircleViewController", true, false, true},
        {128, "KRVOpprovePindaoTableVc", false},
        {132, "MusicListCollectionController", false},
    };
    // What the tab asks the router for; the homes reading it are the channel screens' own business.
    for (const char* home : {"HNPCircleViewController", "KRWaterfallVC", "MusicListCollectionController",
             "PindaoIndexViewController", "KRVOpprovePindaoTableVc"})
        standIn(home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kStatus);
        // A different id for each case, "50" for status 0 up to "5132" for 132, so that a record
        // cached by an earlier case cannot answer for this one.
        const std::string id = "5" + std::to_string(c.kStatus);
        // The status is stored as text here, while the network test sends it as a number; both
        // forms are understood.
        ASSERT_TRUE(KRVUrlCacher().insertUrlStr(HNPTabBarController::channelRecordKey(id),
            {{"ret", 1}, {"k_status", std::to_string(c.kStatus)}}));
        installChannelTab(id);

        // A cached record needs no request: the bar is complete at once.
        EXPECT_EQ(buttonTitles(), (std::vector<std::string>{"推荐", "圈子", "我的"}));
        ASSERT_EQ(root->viewControllers().size(), 3u);
        auto home = standInOf(screenAt(1), c.screen);
        ASSERT_TRUE(home) << screenAt(1)->identifier();
        EXPECT_EQ(base::stringValue(home->parameters, "kind_id"), id);
        EXPECT_EQ(base::boolValue(home->parameters, "show_left_msg_btn"), c.messageButton);
        EXPECT_EQ(base::boolValue(home->parameters, "buy_money_post"), c.buyMoney);
        EXPECT_EQ(base::boolValue(home->parameters, "buy_gift_post"), c.buyGift);
    }
    // Holds for all cases together: not one of them went to the network for its record.
    EXPECT_TRUE(server().requests("lbbs/bbs_info").empty());
}

TEST_F(TabBarTest, ChannelRecordFromTheNetworkKeepsItsPlace)
{
    // Only the latitude is set, so the request shows a real value beside the untouched zero, both
    // with six decimals.
    LastPosition::shared().latitude = 31.5;
    // Holding the answer back keeps the bar in its waiting state for as long as the checks below
    // need it.
    auto record = server().hold("lbbs/bbs_info", Reply::json({{"ret", 1}, {"k_status", 2}}));
    installChannelTab("42", true);

    // The other tabs are built; the buttons wait for the record.
    EXPECT_TRUE(buttonTitles().empty());
    // The channel's screen is missing here, not replaced by a placeholder, so indexes taken now
    // would differ from the final ones.
    EXPECT_EQ(screens(), (std::vector<std::string>{"HNPHotViewController", "MyTableViewController"}));
    record->release();

    ASSERT_TRUE(pumpUntil([&] { return buttonTitles().size() == 3; }));
    EXPECT_EQ(buttonTitles(), (std::vector<std::string>{"推荐", "圈子", "我的"}));
    EXPECT_EQ(screens(),
        (std::vector<std::string>{"HNPHotViewController", "KRWaterfallVC", "MyTableViewController"}));
    // The channel arrived last but went in at its place in the layout, and the first-page wish
    // made at that place still holds.
    EXPECT_EQ(root->selectedIndex(), 1u);

    // The tab bar's request comes first; the picture home it installs then asks for its own record.
    auto requests = server().requests("lbbs/bbs_info");
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("id"), "42");
    EXPECT_EQ(requests[0].param("uid"), BrintUtil::getUdidStr());
    EXPECT_EQ(requests[0].param("gps_lat"), "31.500000");
    EXPECT_EQ(requests[0].param("gps_lng"), "0.000000");
    // A successful record is stored under the channel's key, which is what lets a later bar be
    // built without a request.
    auto cached = KRVUrlCacher().queryByUrlStr(HNPTabBarController::channelRecordKey("42"));
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(base::intValue(*cached, "k_status"), 2);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TabBarTest, ClosedTabBarCancelsItsChannelRequest)
{
    Reply held = Reply::json({{"ret", 1}, {"k_status", 2}});
    held.hold = std::make_shared<standin::Hold>(); // only the cancel can end it
    server().enqueue("lbbs/bbs_info", held);
    installChannelTab("42");
    // The request has to have reached the server before the bar is closed, or there would be no
    // connection for the server to see closing.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/bbs_info").size() == 1; }));
    // Other requests of the start (icons, statistics) may be on their way too.
    EXPECT_GE(net::HttpClient::shared().activeCount(), 1u);

    // Only a weak reference is kept, so the check below also proves that the pending request does
    // not keep the tab bar alive.
    std::weak_ptr<HNPTabBarController> closed = root;
    window.reset();
    root.reset();
    // The application is dropped as well, so that no reference to the window or its root survives
    // through it.
    base::Singleton<ui::Application>::reset();
    ASSERT_TRUE(closed.expired());

    // The server's own view: the client closed the connection, although the answer was never
    // released.
    ASSERT_TRUE(pumpUntil([&] { return server().closedByClient().size() == 1; }));
    waitUntilIdle();
    EXPECT_EQ(net::HttpClient::shared().activeCount(), 0u);
    // The completion never ran: no failure shown, nothing stored.
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(KRVUrlCacher().queryByUrlStr(HNPTabBarController::channelRecordKey("42")).has_value());
}

TEST_F(TabBarTest, FailedChannelRecordStillGivesAFullBar)
{
    struct Case {
        const char* what;
        Reply reply;
    };
    // One failure at each level: an answer that refuses, an HTTP error and a connection that
    // breaks. All three must end in the same bar, with the circle in the channel's place.
    const std::vector<Case> cases = {
        {"refused", Reply::json({{"ret", 0}, {"msg", "no such channel"}})},
        {"server error", Reply::text("", "text/plain", 500)},
        {"dropped", Reply::dropped()},
    };
    standIn("HNPCircleViewController");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().enqueue("lbbs/bbs_info", c.reply);
        // The same id serves all rounds because a failure is not cached; a stored record would
        // keep the next round from asking.
        installChannelTab("43");
        ASSERT_TRUE(pumpUntil([&] { return buttonTitles().size() == 3; }));

        auto circle = standInOf(screenAt(1), "HNPCircleViewController");
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(base::stringValue(circle->parameters, "kind_id"), "43");
        // The alert is shown once per failed load, and the list must hold nothing else.
        EXPECT_EQ(alerts(), (std::vector<std::string>{"提示:频道加载失败"}));
        EXPECT_FALSE(KRVUrlCacher().queryByUrlStr(HNPTabBarController::channelRecordKey("43")).has_value());
        // Clears the screen and the application for the next round, whose alert would otherwise be
        // counted together with this one.
        window.reset();
        root.reset();
        base::Singleton<ui::Application>::reset();
    }
}

TEST_F(TabBarTest, TwoChannelTabsCreateTheButtonsOnceBothAnswered)
{
    // Channel 1 succeeds and channel 2 is refused, so the bar has to finish on a mixture of both
    // outcomes. The answer depends on the id and not on the order in which the requests arrive.
    server().on("lbbs/bbs_info", [](const standin::Request& request) {
        if (request.param("id") == "1")
            return Reply::json({{"ret", 1}, {"k_status", 128}});
        return Reply::json({{"ret", 0}});
    });
    // The second address goes on after the id, and only the "2" may be taken as the channel.
    install({{4, "一", "", site() + "app/10001/channel/1", false}, {0, "推荐", "", "", false},
        {4, "二", "", site() + "app/10001/channel/2/home", true}});
    // The tab bar asks for both records; the circle home it installs then asks for its own.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/bbs_info").size() >= 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !buttonTitles().empty(); }));
    ui.settle();

    EXPECT_EQ(buttonTitles(), (std::vector<std::string>{"一", "推荐", "二"}));
    EXPECT_EQ(screens(),
        (std::vector<std::string>{
            "KRVOpprovePindaoTableVc", "HNPHotViewController", "HNPCircleViewController"}));
    // The first page is the tab whose record failed; it is still selected, with the circle
    // standing in for its screen.
    EXPECT_EQ(root->selectedIndex(), 2u);
    // One event only: the page is selected when the bar is complete, not once for each record that
    // comes in.
    EXPECT_EQ(clickEvents(), (std::vector<std::string>{"TO_DISCOVER"}));
}

TEST_F(TabBarTest, ClickEventsNameTheTabsForFourAndFiveTabs)
{
    struct Case {
        std::vector<Tab> tabs;
        std::vector<std::string> events;
    };
    auto five = kFourTabs;
    // Inserted at index 2, which makes it the middle one of five. That position has no event name,
    // and the two tabs behind it keep theirs although they moved up by one.
    five.insert(five.begin() + 2, Tab{4, "活动", "", site() + "app/10001/event", false});
    const std::vector<Case> cases = {
        {kFourTabs, {"TO_RECOMMEND", "TO_CHANNEL", "TO_DISCOVER", "TO_ME"}},
        {five, {"TO_RECOMMEND", "TO_CHANNEL", "", "TO_DISCOVER", "TO_ME"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs.size());
        install(c.tabs);
        // Selecting the first page at build counts as its click.
        EXPECT_EQ(clickEvents(), (std::vector<std::string>{"TO_RECOMMEND"}));
        auto buttons = root->customTabBar()->buttons();
        ASSERT_EQ(buttons.size(), c.events.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            // Drops the events of the build and of earlier taps, so that the list below holds this
            // tap alone.
            base::Singleton<kits::Analytics>::reset();
            ASSERT_TRUE(ui.tap(buttons[i]));
            EXPECT_EQ(root->selectedIndex(), i);
            EXPECT_TRUE(buttons[i]->isSelected());
            EXPECT_FALSE(buttons[i]->isHighlighted());
            EXPECT_EQ(clickEvents(),
                c.events[i].empty() ? std::vector<std::string>{} : std::vector<std::string>{c.events[i]})
                << i;
        }
        // The last tap hit the last button, so all the others must have been unselected. Adding
        // one to i, not subtracting one from the size, keeps the bound right for an empty list
        // too.
        for (size_t i = 0; i + 1 < buttons.size(); ++i)
            EXPECT_FALSE(buttons[i]->isSelected());

        // The selected tab again: counted again, nothing else changes.
        base::Singleton<kits::Analytics>::reset();
        ASSERT_TRUE(ui.tap(buttons.back()));
        EXPECT_EQ(clickEvents(), (std::vector<std::string>{"TO_ME"}));
        EXPECT_EQ(root->selectedIndex(), buttons.size() - 1);
        // The next case begins by expecting a single event from its build, so nothing may be left
        // from this one.
        base::Singleton<kits::Analytics>::reset();
    }
}

TEST_F(TabBarTest, ButtonsAreFoundByTitleAndShowTheirDot)
{
    // No root tab bar on screen: nothing to find.
    EXPECT_EQ(QuilTools::getFirstTabBarButton(), nullptr);

    install(kFourTabs);
    struct Case {
        std::function<std::shared_ptr<ui::Button>()> find;
        size_t index;
    };
    // These lookups go by position in the bar, while getTabBarButtonWithTitle() goes by the title
    // and gives null for one the bar does not have.
    const std::vector<Case> cases = {
        {QuilTools::getFirstTabBarButton, 0},
        {QuilTools::getSecondTabBarButton, 1},
        {QuilTools::getThirdTabBarButton, 2},
        {QuilTools::getFourTabBarButton, 3},
    };
    auto buttons = root->customTabBar()->buttons();
    for (const Case& c : cases)
        EXPECT_EQ(c.find(), buttons[c.index]) << c.index;
    EXPECT_EQ(QuilTools::getTabBarButtonWithTitle("广场"), nullptr);

    // The lookup hands out a plain button; the dot belongs to the tab bar's own class.
    auto me = std::dynamic_pointer_cast<HNPTabBarButton>(QuilTools::getFourTabBarButton());
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(me->redLabel->isHidden());
    me->redLabel->setHidden(false);
    ui.settle();
    // Four tabs share 375 points, 93.75 each. The dot then starts at 58.59375, to the right of the
    // 20-point icon, which spans 36.875 to 56.875.
    const double w = 375.0 / 4;
    EXPECT_EQ(me->redLabel->frame(), (ui::Rect{0.625 * w, 3, 8, 8}));
    // Searches the views on screen for this very object, so the dot must be part of the shown bar
    // and not just unhidden.
    EXPECT_NE(ui.find([&](const ui::View& view) { return &view == me->redLabel.get(); }), nullptr);
    expectNear(me->imageView()->frame(), {w / 2 - 10, 7.00014, 20, 20});
    expectNear(me->titleLabel()->frame(), {w / 2 - 20, 33, 40, 14});

    // Once the window shows something else at its root, the lookup finds nothing.
    window->setRootViewController(std::make_shared<ui::ViewController>());
    EXPECT_EQ(QuilTools::getFirstTabBarButton(), nullptr);
}

// A title shows whole, never cut mid-word: one wider than its 40 points takes the tab's width, one
// wider than the tab shrinks.
TEST_F(TabBarTest, TitlesShowWholeInATabOfFive)
{
    struct Case {
        const char* title;
        // The exact width the title must have, or 0 where only the limits are checked: not cut,
        // centred and no wider than the tab.
        double width;
    };
    // The short title keeps its 40 points. The longest one is held to 71, inside the 75 points of
    // a tab.
    const std::vector<Case> cases = {{"推荐", 40}, {"Featured", 0}, {"Channels", 0}, {"Discover", 0},
        {"Messages", 0}, {"འོས་སྦྱོར།", 0}, {"ལམ་ཕྲན་", 0}, {"Recommended", 71}};
    for (const Case& c : cases) {
        auto button = std::make_shared<HNPTabBarButton>();
        button->setTitle(c.title);
        // A fifth of the bar. The frame is set before the layout is asked for, because the title
        // is fitted to it.
        button->setFrame({0, 0, 375.0 / 5, 49});
        button->layoutIfNeeded();
        const auto drawn = button->titleLabel()->drawnText();
        // There may be no drawn text at all, so this is asserted before the result is read.
        ASSERT_TRUE(drawn) << c.title;
        EXPECT_EQ(drawn->text, c.title);
        EXPECT_FALSE(drawn->cut) << c.title;
        const ui::Rect title = button->titleLabel()->frame();
        EXPECT_NEAR(title.midX(), 375.0 / 10, 1e-9) << c.title;
        EXPECT_LE(title.width(), 375.0 / 5) << c.title;
        if (c.width > 0) {
            EXPECT_NEAR(title.width(), c.width, 1e-9) << c.title;
        }
    }
}

TEST_F(TabBarTest, FullScreenMoviesAllowLandscape)
{
    using Controller = HNPTabBarController;
    install(kFourTabs);
    EXPECT_FALSE(root->shouldAutorotate());
    EXPECT_EQ(root->supportedInterfaceOrientations(), Controller::MaskPortrait);

    // The tab bar learns about full screen only through these two notifications, and the exit has
    // to bring back exactly the state of the start.
    base::NotificationCenter::defaultCenter().post(Controller::kMovieEnterFullscreen);
    EXPECT_TRUE(root->shouldAutorotate());
    EXPECT_EQ(root->supportedInterfaceOrientations(),
        Controller::MaskPortrait | Controller::MaskLandscapeLeft | Controller::MaskLandscapeRight);

    base::NotificationCenter::defaultCenter().post(Controller::kMovieExitFullscreen);
    EXPECT_FALSE(root->shouldAutorotate());
    EXPECT_EQ(root->supportedInterfaceOrientations(), Controller::MaskPortrait);
    // This question is answered by the direction alone: with the movie over and the mask back to
    // portrait, a turn to the right is accepted and one to the left is not.
    EXPECT_FALSE(
        root->shouldAutorotateToInterfaceOrientation(Controller::InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(
        root->shouldAutorotateToInterfaceOrientation(Controller::InterfaceOrientation::LandscapeRight));
}

TEST_F(TabBarTest, ItemTitlesAreGreyTwelvePointsAndOrangeWhenSelected)
{
    // Building the bar is what applies the look, so it has to come before the plain bar that is
    // inspected below.
    install(kFourTabs);
    const ui::Color grey = ui::Color::white(0.5);
    const ui::Color orange{1, 0.5, 0, 1};
    const gfx::Font twelve = gfx::Font::systemFont(12);

    // Every standard bar of the process takes the look, selected titles at the normal size.
    auto plain = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> pages{
        std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>()};
    pages[0]->tabBarItem().setTitle("一");
    pages[1]->tabBarItem().setTitle("二");
    // The first page is selected without being asked for, which is why button 0 is the orange one.
    plain->setViewControllers(pages);
    const auto& buttons = plain->standardTabBar()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->currentTitleColor(), orange);
    EXPECT_EQ(buttons[1]->currentTitleColor(), grey);
    for (const auto& button : buttons)
        EXPECT_EQ(button->titleLabel()->font(), twelve);
    // Moving the selection must swap both colours, so the old button has to fall back to grey.
    plain->standardTabBar()->setSelectedIndex(1);
    EXPECT_EQ(buttons[0]->currentTitleColor(), grey);
    EXPECT_EQ(buttons[1]->currentTitleColor(), orange);
}

TEST_F(TabBarTest, OpeningRescansTheDownloadsWithoutRewritingTheSettings)
{
    auto& defaults = base::UserDefaults::standard();
    const std::string preferences = home() + "/Library/Preferences/";
    int writes = 0;
    // Sees each atomic write of the process but counts only those to the preferences folder, so
    // other files written while the bar opens do not matter. It refers to locals of this test and
    // therefore has to be taken out before they go.
    base::setAtomicWriteHookForTesting([&](const std::string& path) {
        if (path.starts_with(preferences))
            ++writes;
        return true;
    });
    struct Case {
        const char* name;
        bool flagOnDisk;
        int writes;
    };
    // The flag is raised and lowered by the same launch: only a flag an earlier run left raised
    // makes a write.
    for (const Case& c : {Case{"lowered", false, 0}, Case{"left raised", true, 1}}) {
        SCOPED_TRACE(c.name);
        defaults.setBool(KRAPPObject::kUpdateFlagKey, c.flagOnDisk);
        // Different in each case, so the settings have something new to store here even when the
        // flag already had its value.
        defaults.setString("agent", c.name);
        ASSERT_TRUE(defaults.synchronize());
        // Starts counting after the write just made, so that only what opening the bar writes is
        // left.
        writes = 0;
        install(kFourTabs);
        // With the flag already lowered on disk, raising and lowering it ends where it began and
        // nothing is written. With the flag left raised, lowering it is a real change and costs
        // one write.
        EXPECT_EQ(writes, c.writes);
        EXPECT_FALSE(defaults.boolForKey(KRAPPObject::kUpdateFlagKey));
    }
    // An empty function takes the hook out again, so later tests write without it.
    base::setAtomicWriteHookForTesting({});
}

} // namespace
