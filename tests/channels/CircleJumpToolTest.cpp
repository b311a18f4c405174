#include "channels/home/HNPTempViewController.h"
#include "channels/public/ChannelsScreens.h"

#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <optional>
#include <string>

using namespace velmora::test;

namespace {

using standin::Reply;

// Stands in for the channel homes: each route remembers what it was asked to make and how it was
// shown.
struct MadeScreen : ui::ViewController {
    std::string route;
    base::Json parameters;
    std::optional<bool> appearedAnimated;

    void viewWillAppear(bool animated) override
    {
        ui::ViewController::viewWillAppear(animated);
        if (!appearedAnimated)
            appearedAnimated = animated;
    }
};

// The channel opener and the loader with the real loader and stand-in homes, for member 20001.
class ChannelOpenTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("20001", "phone_uid"));
        channels::registerScreens();
        for (const char* route : {"HNPCircleViewController", "KRWaterfallVC", "MusicListCollectionController",
                 "PindaoIndexViewController", "KRVOpprovePindaoTableVc"}) {
            ScreenRouter::shared().registerRoute(route, [route](const base::Json& parameters) {
                auto screen = std::make_shared<MadeScreen>();
                screen->route = route;
                screen->parameters = parameters;
                return screen;
            });
        }
        root = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }

    static std::string key(const std::string& id, const std::string& uid = "20001")
    {
        return "lbbs/bbs_info#uid:" + uid + "#id:" + id;
    }

    static void cache(const std::string& id, const base::Json& record, const std::string& uid = "20001")
    {
        ASSERT_TRUE(KRVUrlCacher().insertUrlStr(key(id, uid), record));
    }

    static std::optional<base::Json> cached(const std::string& id)
    {
        return KRVUrlCacher().queryByUrlStr(key(id));
    }

    // Waits for the loader's record request to be answered and settled.
    void answered(size_t requests = 1)
    {
        ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/bbs_info").size() >= requests; }));
        waitUntilIdle();
        ui.settle();
    }

    // Opens the uncached channel `id` through the opener and lets the loader's request be answered.
    std::shared_ptr<HNPTempViewController> openThroughLoader(const std::string& id, Reply reply)
    {
        // Held until the loader is seen: once answered, it gives its place to the home.
        auto held = server().hold("lbbs/bbs_info", std::move(reply));
        const size_t before = server().requests("lbbs/bbs_info").size();
        HNPCircleJumpTool::jumpWithId(id, nav);
        ui.settle();
        auto loader = nav->viewControllers().size() > 1
            ? std::dynamic_pointer_cast<HNPTempViewController>(nav->viewControllers()[1])
            : nullptr;
        EXPECT_TRUE(loader);
        held->release();
        answered(before + 1);
        return loader;
    }

    MadeScreen* top(const std::shared_ptr<ui::NavigationController>& navigation)
    {
        ui.settle();
        return dynamic_cast<MadeScreen*>(navigation->topViewController().get());
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ChannelOpenTest, KindQuestionsReadTheCachedRecordOfTheMember)
{
    cache("7", {{"ret", 1}, {"k_status", 32}});
    cache("8", {{"ret", 1}, {"k_status", "64"}});
    cache("9", {{"ret", 1}, {"k_status", 33}});
    cache("10", {{"ret", 1}});
    cache("11", {{"ret", 1}, {"k_status", 64}}, "20002");
    cache("13", {{"ret", 1}, {"k_status", 96}});
    struct Case {
        const char* id;
        long kind;
        bool money;
        bool gift;
    };
    const Case cases[] = {
        {"7", 32, true, false},
        {"8", 64, false, true},
        {"9", 33, false, false},
        {"13", 96, false, false}, // a further bit makes it neither
        {"10", 0, false, false},
        {"11", -1, false, false}, // another member's record
        {"12", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(HNPCircleJumpTool::channelWithId(c.id), c.kind);
        EXPECT_EQ(HNPCircleJumpTool::isBuyMoneyChannelWithKindId(c.id), c.money);
        EXPECT_EQ(HNPCircleJumpTool::isBuyGiftChannelWithKindId(c.id), c.gift);
    }
}

// One table for both openers: the opener reads the cached record, the loader the record it fetches.
// The opener always pushes animated; the loader only the paid and certification homes, and titles the
// picture home. Kinds outside 0 … 255 open nothing.
TEST_F(ChannelOpenTest, OpenerAndLoaderApplyTheSameKindRule)
{
    struct Case {
        base::Json kStatus; // null: the record has none
        const char* route; // null: "未知频道"
        base::Json flags;
        bool loaderAnimated;
    };
    const base::Json none = base::Json::object();
    const base::Json money{{"buy_money_post", true}};
    const Case cases[] = {
        {0, "HNPCircleViewController", none, false},
        {nullptr, "HNPCircleViewController", none, false},
        {3, "HNPCircleViewController", none, false}, // 1 before 2
        {6, "KRWaterfallVC", none, false},
        {"2", "KRWaterfallVC", none, false},
        {12, "MusicListCollectionController", none, false},
        {24, "PindaoIndexViewController", none, false},
        {36, "MusicListCollectionController", none, false},
        {48, "HNPCircleViewController", none, false}, // 16 before 32: no paid mode
        {32, "HNPCircleViewController", money, true},
        {33, "HNPCircleViewController", none, false},
        {96, "HNPCircleViewController", money, true},
        {64, "HNPCircleViewController", {{"buy_gift_post", true}}, true},
        {160, "HNPCircleViewController", money, true},
        {128, "KRVOpprovePindaoTableVc", none, true},
        {129, "HNPCircleViewController", none, false},
        {255, "HNPCircleViewController", none, false},
        {256, nullptr, none, false},
        {-1, nullptr, none, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kStatus.dump());
        base::Json record{{"ret", 1}, {"bbs_kind", "频道"}};
        if (!c.kStatus.is_null())
            record["k_status"] = c.kStatus;

        // The opener, over a cached record; the name reaches the certification screen only.
        const std::string cachedId = std::to_string(100 + n);
        cache(cachedId, record);
        HNPCircleJumpTool::jumpWithId(cachedId, nav, "认证");
        if (c.route) {
            MadeScreen* screen = top(nav);
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->route, c.route);
            base::Json expected{{"kind_id", cachedId}};
            expected.update(c.flags);
            if (std::string(c.route) == "KRVOpprovePindaoTableVc")
                expected["channel_name"] = "认证";
            EXPECT_EQ(screen->parameters, expected);
            EXPECT_EQ(screen->appearedAnimated, true);
        } else {
            ui.settle();
            EXPECT_EQ(nav->viewControllers().size(), 1u);
            EXPECT_TRUE(ui.findText("未知频道"));
            kits::ProgressHUD::dismiss();
            advance(1);
        }
        nav->popToRootViewController(false);
        ui.settle();

        // The loader, over the record it fetches: it caches it whatever the kind, and pushes above itself.
        const std::string fetchedId = std::to_string(200 + n++);
        auto loader = openThroughLoader(fetchedId, Reply::json(record));
        ASSERT_TRUE(loader);
        EXPECT_EQ(server().requests("lbbs/bbs_info").back().param("id"), fetchedId);
        EXPECT_EQ(cached(fetchedId), record);
        if (c.route) {
            EXPECT_FALSE(kits::ProgressHUD::isVisible());
            // The home took the loader's place.
            ASSERT_EQ(nav->viewControllers().size(), 2u);
            MadeScreen* screen = top(nav);
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->route, c.route);
            base::Json expected{{"kind_id", fetchedId}};
            expected.update(c.flags);
            EXPECT_EQ(screen->parameters, expected);
            EXPECT_EQ(screen->appearedAnimated, c.loaderAnimated);
            EXPECT_EQ(screen->title(), std::string(c.route) == "KRWaterfallVC" ? "图片圈子" : "");
        } else {
            EXPECT_EQ(nav->topViewController(), loader);
            EXPECT_TRUE(ui.findText("未知频道"));
        }
        nav->popToRootViewController(false);
        ui.settle();
        // Leaving the loader takes any HUD with it.
        EXPECT_FALSE(kits::ProgressHUD::isVisible());
        advance(1);
    }
}

TEST_F(ChannelOpenTest, LoaderShowsASpinnerUntilTheRecordArrives)
{
    auto record = server().hold("lbbs/bbs_info", Reply::json({{"ret", 1}, {"k_status", 0}}));
    HNPCircleJumpTool::jumpWithId("5", nav);
    ui.settle();
    auto loader = std::dynamic_pointer_cast<HNPTempViewController>(nav->topViewController());
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->view()->backgroundColor(), ui::Color::rgb(239, 239, 239));
    EXPECT_TRUE(kits::ProgressHUD::isVisible());
    record->release();
    answered();
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
    EXPECT_TRUE(top(nav));
}

// Pushed onto a stack (the channel tab's picks, a search), the loader gives its place to the home: one
// back returns to where the member was, never to the blank loader.
TEST_F(ChannelOpenTest, PushedLoaderGivesItsPlaceToTheHome)
{
    auto below = std::make_shared<ui::ViewController>();
    nav->pushViewController(below, false);
    ui.settle();
    server().enqueue("lbbs/bbs_info", Reply::json({{"ret", 1}, {"k_status", 0}}));
    HNPCircleJumpTool::jumpWithId("5", nav);
    ui.settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<HNPTempViewController>(nav->topViewController()));
    answered();
    MadeScreen* home = top(nav);
    ASSERT_TRUE(home);
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->viewControllers()[0], root);
    EXPECT_EQ(nav->viewControllers()[1], below);
    for (const auto& screen : nav->viewControllers())
        EXPECT_FALSE(std::dynamic_pointer_cast<HNPTempViewController>(screen));

    nav->popViewController(false);
    ui.settle();
    EXPECT_EQ(nav->topViewController(), below);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
    // It asked once.
    EXPECT_EQ(server().requests("lbbs/bbs_info").size(), 1u);
}

TEST_F(ChannelOpenTest, LoaderPresentedByTheLinkRouterClosesItsStackOnReturn)
{
    // The record may also arrive while the router's stack is still being presented.
    for (bool settledFirst : {true, false}) {
        SCOPED_TRACE(settledFirst ? "answered after the stack showed" : "answered while it was presented");
        server().enqueue("lbbs/bbs_info", Reply::json({{"ret", 1}, {"k_status", 2}}));
        // Another channel each time: a cached record would open its home without the loader.
        KRHtmlToApp::toPindaoVCWithPindaoId(settledFirst ? 7 : 8, root);
        if (settledFirst)
            ui.settle();
        auto modal = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(modal);
        auto loader = std::dynamic_pointer_cast<HNPTempViewController>(modal->viewControllers().front());
        ASSERT_TRUE(loader);
        EXPECT_TRUE(loader->navigationItem().leftBarButtonItem());
        answered(settledFirst ? 1 : 2);
        MadeScreen* home = top(modal);
        ASSERT_TRUE(home);
        EXPECT_EQ(home->route, "KRWaterfallVC");

        // Back from the picture home lands on the screen that presented the router's stack.
        modal->popViewController(false);
        ui.settle();
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_EQ(nav->topViewController(), root);
    }
}

// A record request that fails leaves the loader up with its back control, a toast saying why, and
// nothing cached.
TEST_F(ChannelOpenTest, FailedRecordRequestShowsWhyAndKeepsTheBackControl)
{
    NetRequest::setTimeoutForTesting(1.0);
    Reply slow = Reply::json({{"ret", 1}, {"k_status", 0}});
    slow.hold = std::make_shared<standin::Hold>(); // only the time-out ends it
    const std::string network = "请检查网络连接";
    struct Case {
        const char* name;
        Reply reply;
        std::string toast;
    };
    const Case cases[] = {
        {"refused", Reply::json({{"ret", 0}, {"msg", "频道不存在"}}), "频道不存在"},
        {"refused without a reason", Reply::json({{"ret", 0}}), network},
        {"null reason", Reply::json({{"ret", 0}, {"msg", nullptr}}), network},
        {"expired session", Reply::json({{"ret", 0}, {"msg", "session_error"}}), "session_error"},
        {"ret as text", Reply::json({{"ret", "no"}, {"k_status", 2}}), network},
        {"a list, not a record", Reply::json(base::Json::array({1, 2})), network},
        {"not JSON", Reply::text("<html>", "text/html"), network},
        {"dropped connection", Reply::dropped(), network},
        {"server error", Reply::json({{"ret", 1}}, 500), network},
        {"time-out", slow, network},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::to_string(300 + n++);
        server().enqueue("lbbs/bbs_info", c.reply);
        KRHtmlToApp::toPindaoVCWithPindaoId(std::stoll(id), root);
        ui.settle();
        auto modal = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(modal);
        ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/bbs_info").size() == size_t(n); }));
        if (c.reply.hold)
            advance(1.5);
        waitUntilIdle();
        ui.settle();

        EXPECT_FALSE(cached(id));
        EXPECT_FALSE(kits::ProgressHUD::isVisible());
        EXPECT_TRUE(ui.findText(c.toast));
        ASSERT_EQ(modal->viewControllers().size(), 1u);
        auto loader = modal->topViewController();
        auto back = loader->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(back);
        back->action(*back);
        advance(1);
        ui.settle();
        EXPECT_FALSE(nav->presentedViewController());
    }
}

// However the loader came up, a loader that stays (a kind this client does not know) tells why under
// the channel's name and has a way back.
TEST_F(ChannelOpenTest, ALoaderThatStaysSaysWhyAndHasAWayBack)
{
    const base::Json record = {{"ret", 1}, {"k_status", 256}, {"kind", "内测频道"}};

    // At the root of a stack opened by name: its own back button closes the stack.
    server().enqueue("lbbs/bbs_info", Reply::json(record));
    ScreenRouter::shared().open(
        routes::kChannelLoader, {{"kind_id", "224"}}, root, ScreenRouter::How::Present);
    ui.settle();
    auto modal = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(modal);
    answered();
    kits::ProgressHUD::dismiss();
    ui.settle();
    auto loader = modal->topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<HNPTempViewController>(loader));
    EXPECT_FALSE(modal->isNavigationBarHidden());
    EXPECT_EQ(loader->title(), "内测频道");
    EXPECT_TRUE(ui.findText("未知频道"));
    auto back = loader->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back);
    back->action(*back);
    advance(1);
    ui.settle();
    EXPECT_FALSE(nav->presentedViewController());

    // Pushed on a stack whose bar was hidden: the bar comes back with the stack's own back control.
    nav->setNavigationBarHidden(true);
    auto pushed = openThroughLoader("225", Reply::json(record));
    ASSERT_TRUE(pushed);
    kits::ProgressHUD::dismiss();
    ui.settle();
    EXPECT_EQ(nav->topViewController(), pushed);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(pushed->navigationItem().leftBarButtonItem()) << "the stack's own back leaves it";
    EXPECT_TRUE(ui.findText("未知频道"));
}

TEST_F(ChannelOpenTest, LoaderWithoutAnIdAsksForChannelZero)
{
    auto loader = std::make_shared<HNPTempViewController>();
    EXPECT_EQ(loader->pindaoHomeUrlCacherStr(), key("0"));
    server().enqueue("lbbs/bbs_info", Reply::json({{"ret", 0}}));
    nav->pushViewController(loader, false);
    answered();
    const auto request = server().requests("lbbs/bbs_info").back();
    EXPECT_EQ(request.param("id"), "0");
    EXPECT_EQ(request.param("uid"), "20001");
    EXPECT_TRUE(request.hasParam("gps_lng"));
    EXPECT_TRUE(request.hasParam("gps_lat"));
}

} // namespace
