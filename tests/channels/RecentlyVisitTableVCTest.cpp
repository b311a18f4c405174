/*
 * Checks the visitors and buyers list on its own: which action it asks with which parameters, how
 * replies turn into rows, and what a row shows and opens. Screens are opened through the router
 * with JSON parameters, since these decide the action, and the first reply must be queued under
 * that action beforehand. Later pages are asked for directly or handed to the reply handler, and
 * the rows build up across the steps of a test. The last test covers a separate model that is read
 * from a JSON object.
 */
#include "channels/members/RecentlyVisitTableVC.h"
#include "channels/public/ChannelsScreens.h"
#include "models/certification/applyModel.h"
#include "social/public/RecentlyVisitTableCell.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "core/location/LastPosition.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace recently_visit {

// The tx_id is offset from the uid so that a row which mixed up the two would show it.
base::Json visitor(long uid, long long saveTime = 1700000000)
{
    return {{"uid", uid}, {"name", "访客" + std::to_string(uid)}, {"user_level", 3}, {"title", "看过"},
        {"save_time", saveTime}, {"tx_id", uid + 7000}};
}

// Numbering from 0 lets the uid equal the row's position: page(15, 2), the answer to begin 15,
// puts uid "15" in row 15.
base::Json page(long first, long count)
{
    base::Json list = base::Json::array();
    for (long i = first; i < first + count; ++i)
        list.push_back(visitor(i));
    return {{"ret", 1}, {"list", list}};
}

class RecentlyVisitTableVCTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        channels::registerScreens();
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    // Opens the list through the router, as the post page does, and waits for its first request.
    std::shared_ptr<RecentlyVisitTableVC> open(
        const base::Json& parameters, const std::string& action, standin::Reply first)
    {
        // The reply is queued before the screen opens, because opening it already sends the first
        // request.
        server().enqueue(action, std::move(first));
        auto opened = ScreenRouter::shared().open(routes::kRecentlyVisit, parameters, navigation);
        ui.settle();
        auto list = std::dynamic_pointer_cast<RecentlyVisitTableVC>(opened.screen);
        EXPECT_TRUE(list);
        EXPECT_TRUE(pumpUntil([&] { return !server().requests(action).empty(); }));
        // The request being out does not mean its reply has been read; idleness is awaited so that
        // callers find the rows in place.
        waitUntilIdle();
        ui.settle();
        return list;
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(RecentlyVisitTableVCTest, EachListAsksItsActionWithTheParametersInOrder)
{
    // The position is shared state that the list reads when it asks, so it is set before the first
    // case opens.
    LastPosition::shared().address = "杭州";
    struct Case {
        const char* name;
        base::Json parameters;
        const char* action;
        const char* postId;
        const char* id;
    };
    // Type 0 asks for a post's visitors and type 1 for its buyers, while a channel without a type
    // asks for the channel's visitors. A missing post_id is still sent, as empty text.
    const Case cases[] = {
        {"post visitors", {{"post_id", "51"}, {"pindao_id", "7"}, {"type", 0}}, "lbbs/post_visitors", "51",
            "7"},
        {"post buyers", {{"post_id", "51"}, {"pindao_id", "7"}, {"type", 1}}, "lbbs/post_pay_list", "51",
            "7"},
        {"buyers without a post", {{"pindao_id", "7"}, {"type", 1}}, "lbbs/post_pay_list", "", "7"},
        {"channel visitors", {{"pindao_id", "7"}}, "lbbs/bbs_index_visitors", "", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases use the same action, so without clearing, front() would return the request of
        // the earlier one.
        server().clearRequests();
        open(c.parameters, c.action, standin::Reply::json(page(0, 1)));
        const auto sent = server().requests(c.action).front();
        const std::vector<std::pair<std::string, std::string>> expected
            = {{"post_id", c.postId}, {"id", c.id}, {"gps_lng", LastPosition::shared().longitudeStr()},
                {"gps_lat", LastPosition::shared().latitudeStr()}, {"addr", "杭州"}, {"begin", "0"},
                {"plen", "15"}};
        // The sent pairs are filtered down to the expected keys but keep the order they were sent
        // in, so the comparison also checks the order and would catch a repeated key. Other
        // parameters are left out of it.
        std::vector<std::pair<std::string, std::string>> ours;
        for (const auto& pair : sent.query)
            for (const auto& [key, value] : expected)
                if (pair.first == key)
                    ours.push_back(pair);
        EXPECT_EQ(ours, expected);
    }
}

TEST_F(RecentlyVisitTableVCTest, PagesAppendAndAFailureKeepsTheRows)
{
    auto list
        = open({{"post_id", "51"}, {"type", 0}}, "lbbs/post_visitors", standin::Reply::json(page(0, 15)));
    ASSERT_EQ(list->dataList().size(), 15u);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 15);

    server().enqueue("lbbs/post_visitors", standin::Reply::json(page(15, 2)));
    list->requestUsers();
    ASSERT_TRUE(pumpUntil([&] { return list->dataList().size() == 17; }));
    EXPECT_EQ(server().requests("lbbs/post_visitors").back().param("begin"), "15");
    EXPECT_EQ(list->dataList()[15].uid, "15");

    server().enqueue("lbbs/post_visitors", standin::Reply::dropped());
    list->requestUsers();
    // Opening and the second page made two requests, so the dropped one is the third. Its failure
    // is handled only later, hence the wait for idleness below.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/post_visitors").size() == 3; }));
    waitUntilIdle();
    EXPECT_EQ(list->dataList().size(), 17u);

    // Without "ret" nothing changes; other replies add their objects, whatever "ret" says.
    const std::vector<std::pair<base::Json, size_t>> replies = {
        {nullptr, 17},
        {base::Json::array({visitor(1)}), 17},
        {{{"list", base::Json::array({visitor(1)})}}, 17},
        {{{"ret", 0}, {"list", base::Json::array({visitor(30), 5, "x", nullptr})}}, 18},
        {{{"ret", 1}, {"list", "none"}}, 18},
        {{{"ret", 1}}, 18},
    };
    for (const auto& [reply, rows] : replies) {
        SCOPED_TRACE(reply.dump());
        list->handleUsersReplyForTesting(reply);
        EXPECT_EQ(list->dataList().size(), rows);
    }
}

TEST_F(RecentlyVisitTableVCTest, RowsShowTheVisitorAndATapOpensTheirPage)
{
    std::string opened;
    // The personal page's route is replaced with one that records the user_id and returns a plain
    // screen, so the tap is checked without the real page.
    ScreenRouter::shared().registerRoute(routes::kPersonalPage, [&](const base::Json& parameters) {
        opened = base::stringValue(parameters, "user_id");
        return std::make_shared<ui::ViewController>();
    });
    // The time is read once so that the rows and the expected text share it. One visit lies an
    // hour back and is shown in red, the other three days back and is not.
    const long long now = TimeUtil::getCurrentTimestamp();
    base::Json reply = {{"ret", 1},
        {"list", base::Json::array({visitor(20003, now - 3600), visitor(20004, now - 3 * 86400)})}};
    // One uid is sent as text and the other stays a number, since replies may bring either; the
    // text one must reach the opened page unchanged.
    reply["list"][0]["uid"] = "20003";
    auto list
        = open({{"post_id", "51"}, {"title", "最近访客"}}, "lbbs/post_visitors", standin::Reply::json(reply));
    EXPECT_EQ(list->title(), "最近访客");

    // The cell is fetched again on each call, and the cast gives null for a missing row or another
    // cell class.
    auto row = [&](long index) {
        return std::dynamic_pointer_cast<RecentlyVisitTableCell>(
            list->tableView()->cellForRowAtIndexPath({0, index}));
    };
    ASSERT_TRUE(row(0));
    EXPECT_EQ(row(0)->name()->text(), "访客20003");
    EXPECT_EQ(row(0)->msgLabel()->text(), "看过");
    EXPECT_EQ(row(0)->timeLabel()->text(), TimeUtil::getFriendlySimpleTime(now - 3600));
    EXPECT_EQ(row(0)->timeLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    EXPECT_NE(row(1)->timeLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    EXPECT_EQ(row(0)->gradeLabel()->grade(), 3);
    EXPECT_GE(row(0)->gradeLabel()->frame().x(), row(0)->name()->frame().maxX() + 5);

    ASSERT_TRUE(ui.tap(row(0)));
    ui.settle();
    EXPECT_EQ(opened, "20003");
    // The replaced route returns a screen without a title, so this title was set by the code that
    // opens it.
    EXPECT_EQ(navigation->topViewController()->title(), "个人主页");
}

TEST(ApplyModelTest, KeepsValuesAsTheyCameAndReadsOnlyTheTimeAsANumber)
{
    // The time is cut to whole seconds, 1700000000.7 becoming 1700000000, and creat_time is filled
    // from the key "create_time".
    auto text = applyModel::modelWithdict(
        {{"uid", "20001"}, {"auth_time", "1700000000.7"}, {"reason", "齐全"}, {"create_time", 5}});
    EXPECT_EQ(text->uid, "20001");
    EXPECT_EQ(text->auth_time, 1700000000);
    EXPECT_EQ(text->reasonText(), "齐全");
    EXPECT_EQ(text->creat_time, 5);

    auto empty = applyModel::modelWithdict(base::Json::object());
    // A missing value stays a JSON null in the model, while the time falls back to 0 and the
    // reason reads as empty text.
    EXPECT_TRUE(empty->uid.is_null());
    EXPECT_EQ(empty->auth_time, 0);
    EXPECT_EQ(empty->reasonText(), "");
    EXPECT_EQ(applyModel::modelWithdict("not an object")->auth_time, 0);
}

} // namespace recently_visit
