/*
 * Opens member lists through the screen router on sample data and checks how each one ends: row
 * count, footer text, the footer's place on screen and the number of requests. The fixture
 * registers the screens, loads the samples and shows a window before a list is opened. Each case
 * is then opened on the same navigation stack and popped again.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "channels/public/ChannelsScreens.h"
#include "postpage/public/PostpageScreens.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "kits/RefreshControl.h"
#include "ui/NavigationController.h"
#include "ui/TableViewController.h"
#include "ui/Window.h"

#include <memory>
#include <string>

using namespace velmora::test;

namespace {

class ListEndsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        postpage::registerScreens();
        channels::registerScreens();
        server().loadSample(base::Bundle::main().folder() + "/sample");
        // A plain root screen gives each list something to be popped back to.
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

// The sample's short lists of members, opened as the post page and the channel home open them: their
// rows, then the footer saying the list has ended (or that it is empty), on screen under them, and no
// request after the one page.
TEST_F(ListEndsTest, AShortSampleListEndsUnderItsRows)
{
    // One route serves several lists, told apart by the parameters: a pindao_id asks for channel
    // visitors, a post_id with type 0 for post visitors and with type 1 for buyers. An empty list
    // ends like the others, with 0 rows and its own footer text.
    struct Case {
        const char* name;
        const char* route;
        base::Json parameters;
        const char* action;
        long rows;
        const char* footer;
    } const cases[] = {
        {"praisers", routes::kPraisers, {{"post_id", "900001"}}, "lbbs/bbs_praise_topN", 4,
            "已经全部加载完毕"},
        {"post visitors", routes::kRecentlyVisit, {{"post_id", "900001"}, {"type", 0}, {"title", "最近访客"}},
            "lbbs/post_visitors", 4, "已经全部加载完毕"},
        {"channel visitors", routes::kRecentlyVisit, {{"pindao_id", "101"}, {"title", "最近访客"}},
            "lbbs/bbs_index_visitors", 5, "已经全部加载完毕"},
        {"buyers", routes::kRecentlyVisit, {{"post_id", "900004"}, {"type", 1}, {"title", "购买记录"}},
            "lbbs/post_pay_list", 9, "已经全部加载完毕"},
        {"no buyers", routes::kRecentlyVisit, {{"post_id", "900001"}, {"type", 1}, {"title", "购买记录"}},
            "lbbs/post_pay_list", 0, "空空如也～"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        auto opened = ScreenRouter::shared().open(c.route, c.parameters, navigation->topViewController());
        auto list = std::dynamic_pointer_cast<ui::TableViewController>(opened.screen);
        ASSERT_TRUE(list);
        ui.settle();
        auto footer = kits::refreshFooter(*list->tableView());
        ASSERT_TRUE(footer);
        // If the footer never gets to this state, the failure prints its label and the row count,
        // which show how far loading came.
        ASSERT_TRUE(pumpUntil([&] { return footer->state() == kits::RefreshState::NoMoreData; }))
            << footer->stateLabel()->text() << " " << list->tableView()->numberOfRowsInSection(0);
        waitUntilIdle();
        ui.settle();
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(footer->stateLabel()->text(), c.footer);
        EXPECT_NE(ui.findText(c.footer), nullptr);
        // Scrolled to its end, the list shows the footer whole.
        auto table = list->tableView();
        // The offset at which the content's bottom meets the table's: content 900 high with a
        // bottom inset of 34 in a table 667 high gives 267. A list that fits gives zero or less
        // and stays where it is.
        const double end
            = table->contentSize().height + table->contentInset().bottom - table->bounds().height();
        if (end > 0)
            table->setContentOffset({0, end});
        ui.settle();
        EXPECT_LE(ui.frameOf(*footer).maxY(), window->bounds().height()) << "the end shows on screen";
        // Counted after the scroll, so reaching the end has had its chance to ask for a second
        // page.
        EXPECT_EQ(server().requests(c.action).size(), 1U);
        // The openers name the visitor lists; the praisers' list names itself.
        EXPECT_FALSE(navigation->topViewController()->title().empty()) << "every list says what it lists";
        navigation->popViewController(false);
        ui.settle();
    }
}

} // namespace
