#include "channels/public/HNPCircleJumpTool.h"

#include "core/net/KRVUrlCacher.h"
#include "core/store/SQLDataBase.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/UIDriver.h"

#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

// Stands in for the channel homes: each route remembers what it was asked to make.
struct MadeScreen : ui::ViewController {
    std::string route;
    base::Json parameters;
};

class CircleJumpToolTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("20001", "phone_uid"));
        for (const char* route : {"HNPCircleViewController", "KRWaterfallVC", "MusicListCollectionController",
                 "PindaoIndexViewController", "KRVOpprovePindaoTableVc", routes::kChannelLoader}) {
            ScreenRouter::shared().registerRoute(route, [route](const base::Json& parameters) {
                auto screen = std::make_shared<MadeScreen>();
                screen->route = route;
                screen->parameters = parameters;
                return screen;
            });
        }
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }

    static void cache(const std::string& id, const base::Json& record, const std::string& uid = "20001")
    {
        ASSERT_TRUE(KRVUrlCacher().insertUrlStr("lbbs/bbs_info#uid:" + uid + "#id:" + id, record));
    }

    // The screen on top after the jump, when it is one of the stand-in homes.
    MadeScreen* top()
    {
        ui.settle();
        return dynamic_cast<MadeScreen*>(nav->topViewController().get());
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

TEST_F(CircleJumpToolTest, KindQuestionsReadTheCachedRecordOfTheMember)
{
    cache("7", {{"ret", 1}, {"k_status", 32}});
    cache("8", {{"ret", 1}, {"k_status", "64"}});
    cache("9", {{"ret", 1}, {"k_status", 33}});
    cache("10", {{"ret", 1}});
    cache("11", {{"ret", 1}, {"k_status", 64}}, "20002");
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

TEST_F(CircleJumpToolTest, JumpPushesTheHomeTheLowestKindBitSelects)
{
    struct Case {
        long kStatus;
        const char* route;
        base::Json parameters;
    };
    const Case cases[] = {
        {0, "HNPCircleViewController", {{"kind_id", "5"}}},
        {3, "HNPCircleViewController", {{"kind_id", "5"}}},
        {2, "KRWaterfallVC", {{"kind_id", "5"}}},
        {36, "MusicListCollectionController", {{"kind_id", "5"}}},
        {8, "PindaoIndexViewController", {{"kind_id", "5"}}},
        {160, "HNPCircleViewController", {{"kind_id", "5"}, {"buy_money_post", true}}},
        {64, "HNPCircleViewController", {{"kind_id", "5"}, {"buy_gift_post", true}}},
        {128, "KRVOpprovePindaoTableVc", {{"kind_id", "5"}, {"channel_name", "认证"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kStatus);
        cache("5", {{"ret", 1}, {"k_status", c.kStatus}});
        HNPCircleJumpTool::jumpWithId("5", nav, "认证");
        MadeScreen* screen = top();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->route, c.route);
        EXPECT_EQ(screen->parameters, c.parameters);
        nav->popToRootViewController(false);
        ui.settle();
    }
}

TEST_F(CircleJumpToolTest, UncachedChannelOpensTheLoaderAndUnknownKindsOpenNothing)
{
    HNPCircleJumpTool::jumpWithId("6", nav);
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->route, routes::kChannelLoader);
    EXPECT_EQ(top()->parameters, (base::Json{{"kind_id", "6"}}));
    nav->popToRootViewController(false);

    for (long kStatus : {256L, -1L}) {
        SCOPED_TRACE(kStatus);
        cache("6", {{"ret", 1}, {"k_status", kStatus}});
        HNPCircleJumpTool::jumpWithId("6", nav);
        ui.settle();
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_TRUE(ui.findText("未知频道"));
        kits::ProgressHUD::dismiss();
        advance(1);
    }
}

} // namespace
