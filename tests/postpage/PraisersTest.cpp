/*
 * Drives the list of people who praised a post from its route to its cells, with the service's
 * answers queued by the test. The fixture puts a navigation controller on a window; `open` starts
 * the list through the router and `load` runs one loader action on it. Both queue the answer
 * before they trigger the request and then wait until the loader is idle, so the checks see
 * settled rows. What is checked is the parameters sent, the rows held, the cells drawn and the
 * screen a tap leads to.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "postpage/public/PostpageScreens.h"
#include "postpage/sharing/PraisePersonTableVC.h"
#include "social/public/RecentlyVisitTableCell.h"

#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "kits/RefreshControl.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kAction = "lbbs/bbs_praise_topN";

// The default time lies years back, so a row shows up as recent only when a test passes a time of
// its own.
base::Json praiser(int n, long long praiseTime = 1600000000)
{
    return {{"uid", 500 + n}, {"name", "会员" + std::to_string(n)}, {"title", "帖子标题"},
        {"praise_time", praiseTime}, {"img_id", 70 + n}};
}

// Holds praisers `first` to `first + count - 1`: page(16, 3) gives 会员16, 会员17 and 会员18.
base::Json page(int first, int count)
{
    base::Json list = base::Json::array();
    for (int i = first; i < first + count; ++i)
        list.push_back(praiser(i));
    return {{"ret", 1}, {"list", list}};
}

std::vector<std::string> names(const PraisePersonTableVC& list)
{
    std::vector<std::string> out;
    for (const auto& row : list.dataList())
        out.push_back(row.name);
    return out;
}

// The names that page(first, count) should leave in the list, in the same order.
std::vector<std::string> range(int first, int count)
{
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i)
        out.push_back("会员" + std::to_string(i));
    return out;
}

class PraisersTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        postpage::registerScreens();
        // A bare controller stands for the personal page and the requested id is noted in
        // `opened`. Whatever title or flags that controller carries later were set by the code
        // that opened it.
        ScreenRouter::shared().registerRoute(routes::kPersonalPage, [this](const base::Json& parameters) {
            opened.push_back(base::stringValue(parameters, "user_id"));
            return std::make_shared<ui::ViewController>();
        });
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Opens the list as the post page does and waits for its first page.
    std::shared_ptr<PraisePersonTableVC> open(base::Json parameters, standin::Reply first)
    {
        server().enqueue(kAction, std::move(first));
        auto opened
            = ScreenRouter::shared().open(routes::kPraisers, parameters, navigation->topViewController());
        // Null tells the caller that the route gave another kind of screen, so tests assert on the
        // result before using it.
        auto list = std::dynamic_pointer_cast<PraisePersonTableVC>(opened.screen);
        if (!list)
            return nullptr;
        ui.settle();
        // The loader also counts as not loading before its first request, so the wait needs the
        // request as well as the idle state.
        pumpUntil([&] { return !server().requests(kAction).empty() && !list->loader()->isLoading(); });
        ui.settle();
        return list;
    }

    // `act` is the loader method to run, refresh or loadMore. An ASSERT that fails in here ends
    // only this helper, and the calling test goes on.
    void load(PraisePersonTableVC& list, void (PageLoader::*act)(), standin::Reply reply)
    {
        server().enqueue(kAction, std::move(reply));
        // Taken before the action, so that requests from earlier loads cannot end the wait.
        const size_t before = server().requests(kAction).size();
        (list.loader()->*act)();
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests(kAction).size() > before && !list.loader()->isLoading(); }));
        ui.settle();
    }

    // The offset of the latest request. At least one must have been sent, which `open` has waited
    // for.
    std::string lastIndex() { return server().requests(kAction).back().param("index"); }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation
        = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    std::vector<std::string> opened;
};

// The offset sent is the number of rows held: 0 at first, 15 after a full page, 18 after three
// more. The short page of three does not stop the next request; the service's not_have answer is
// what puts the footer in its end state.
TEST_F(PraisersTest, PagesFifteenAtATimeFromTheRowsHeld)
{
    auto list = open({{"post_id", "900001"}}, standin::Reply::json(page(1, 15)));
    ASSERT_TRUE(list);
    EXPECT_EQ(names(*list), range(1, 15));
    const auto first = server().requests(kAction).front();
    const std::vector<std::pair<std::string, std::string>> expected
        = {{"support_id", "900001"}, {"praise_kind", "1"}, {"index", "0"}, {"size", "15"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(first.param(key), value) << key;

    load(*list, &PageLoader::loadMore, standin::Reply::json(page(16, 3)));
    EXPECT_EQ(lastIndex(), "15");
    EXPECT_EQ(names(*list).size(), 18u);
    load(*list, &PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(lastIndex(), "18");
    EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);

    // Two rows replace eighteen, so a refresh starts from offset 0 and keeps nothing of the old
    // list.
    load(*list, &PageLoader::refresh, standin::Reply::json(page(40, 2)));
    EXPECT_EQ(lastIndex(), "0");
    EXPECT_EQ(names(*list), range(40, 2)) << "a pull-down replaces the list";
}

// A failed refresh leaves the pull-down flag set. While it is set, loadMore asks for offset 0
// instead of 15, and the page that finally arrives replaces the rows instead of following them.
TEST_F(PraisersTest, AFailedPullDownMakesTheNextFooterAskForTheFirstPage)
{
    auto list = open({{"post_id", "7"}}, standin::Reply::json(page(1, 15)));
    ASSERT_TRUE(list);
    load(*list, &PageLoader::refresh, standin::Reply::dropped());
    EXPECT_TRUE(list->isPullDownRefreshing());
    EXPECT_EQ(names(*list), range(1, 15)) << "a failure keeps the rows";

    // A refusal counts as a failure too: the footer shows the general network text, not the
    // service's msg, and the flag stays set.
    load(*list, &PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"msg", "忙"}}));
    EXPECT_EQ(lastIndex(), "0");
    EXPECT_EQ(list->loader()->footer()->titleForState(kits::RefreshState::Idle), "加载失败,请检查网络");
    EXPECT_TRUE(list->isPullDownRefreshing());

    load(*list, &PageLoader::loadMore, standin::Reply::json(page(30, 2)));
    EXPECT_EQ(lastIndex(), "0");
    EXPECT_EQ(names(*list), range(30, 2));
    EXPECT_FALSE(list->isPullDownRefreshing());
}

TEST_F(PraisersTest, WithoutAPostIdItAsksForTheEmptyOne)
{
    auto list = open(base::Json::object(), standin::Reply::json(page(1, 1)));
    ASSERT_TRUE(list);
    // Shows that the field is sent at all, before its value is compared with the empty string.
    ASSERT_TRUE(server().requests(kAction).front().hasParam("support_id"));
    EXPECT_EQ(server().requests(kAction).front().param("support_id"), "");
}

TEST_F(PraisersTest, APraiseOfTheLastDayShowsItsTimeInRed)
{
    const long long now = TimeUtil::getCurrentTimestamp();
    // The two sides of the limit: an age of 86399 seconds is still red, while 86400, a full day,
    // is already grey.
    base::Json list = base::Json::array({praiser(1, now - 86399), praiser(2, now - 86400)});
    // Here ret is the text "1", which must count as success just like the number.
    auto screen = open({{"post_id", "7"}}, standin::Reply::json({{"ret", "1"}, {"list", list}}));
    ASSERT_TRUE(screen);
    struct Case {
        long row;
        ui::Color colour;
    } cases[] = {
        {0, ui::Color::rgb(255, 0, 0)},
        {1, ui::Color::white(1.0 / 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto cell = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
            screen->tableView()->cellForRowAtIndexPath({0, c.row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->name()->text(), "会员" + std::to_string(c.row + 1));
        EXPECT_EQ(cell->msgLabel()->text(), "帖子标题");
        EXPECT_EQ(cell->timeLabel()->text(), TimeUtil::getFriendlySimpleTime(list[c.row]["praise_time"]));
        EXPECT_EQ(cell->timeLabel()->textColor(), c.colour);
    }
    EXPECT_EQ(screen->tableView()->rectForRow({0, 1}).height(), 70);
}

TEST_F(PraisersTest, ARowOpensThePersonalPageOfItsMember)
{
    // The uid comes as text with leading zeros. It is read as a number, so the personal page is
    // asked for "12".
    base::Json item = {{"uid", "0012"}, {"name", "老张"}, {"praise_time", 1}};
    auto list = open({{"post_id", "7"}}, standin::Reply::json({{"ret", 1}, {"list", {item}}}));
    ASSERT_TRUE(list);
    ASSERT_TRUE(ui.tap("老张"));
    ui.settle();
    EXPECT_EQ(opened, std::vector<std::string>{"12"});
    auto page = navigation->topViewController();
    EXPECT_EQ(page->title(), "老张");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
}

// Each answer arrives as a further page, so a wrongly accepted one would add to or replace the two
// rows. The case with a worded ret carries a good row, which must still be refused because ret is
// not a success.
TEST_F(PraisersTest, HostileRepliesKeepTheRows)
{
    auto list = open({{"post_id", "7"}}, standin::Reply::json(page(1, 2)));
    ASSERT_TRUE(list);
    struct Case {
        const char* name;
        standin::Reply reply;
    } cases[] = {
        {"list is text", standin::Reply::json({{"ret", 1}, {"list", "x"}})},
        {"list of numbers", standin::Reply::json({{"ret", 1}, {"list", {1, 2}}})},
        {"ret is words", standin::Reply::json({{"ret", "ok"}, {"list", {praiser(9)}}})},
        {"not json", standin::Reply::text("<html>", "text/html")},
        {"an array", standin::Reply::json(base::Json::array({1}))},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(*list, &PageLoader::loadMore, c.reply);
        EXPECT_EQ(names(*list), range(1, 2));
    }
    // Fields of the wrong kinds make a row of defaults, not a crash.
    base::Json odd
        = {{"uid", {1}}, {"name", 5}, {"title", nullptr}, {"praise_time", "late"}, {"img_id", "x"}};
    // The row is accepted and appended as the third: the number 5 becomes the name "5", and an
    // array for uid becomes 0.
    load(*list, &PageLoader::loadMore, standin::Reply::json({{"ret", 1}, {"list", {odd}}}));
    ASSERT_EQ(list->dataList().size(), 3u);
    EXPECT_EQ(list->dataList()[2].name, "5");
    EXPECT_EQ(list->dataList()[2].uid, 0);
    ui.settle();
}

TEST_F(PraisersTest, RendersTheSamplePostsPraisers)
{
    // The sample answers serve this test, so it opens the route itself instead of calling `open`,
    // which would queue an answer of its own.
    server().loadSample(base::Bundle::main().folder() + "/sample");
    auto opened = ScreenRouter::shared().open(
        routes::kPraisers, {{"post_id", "900001"}}, navigation->topViewController());
    auto list = std::dynamic_pointer_cast<PraisePersonTableVC>(opened.screen);
    ASSERT_TRUE(list);
    ASSERT_TRUE(pumpUntil([&] { return list->dataList().size() == 4 && !list->loader()->isLoading(); }));
    advance(1);
    ui.settle();
    EXPECT_NE(ui.findText(list->dataList()[0].name), nullptr);
    EXPECT_TRUE(ui.snapshot(home() + "/praisers.png"));
}

} // namespace
