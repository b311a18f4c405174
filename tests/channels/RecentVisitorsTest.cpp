/*
 * Follows a manager who mutes a member from a channel's visitors list: a long press asks for the
 * viewer's permission, a managing one opens a dialog, and OK sends the mute. The helpers build on
 * each other in that order, from opening the list over pressing a row to tapping OK, and each
 * queues its reply before the action that needs it. Requests are counted before an action and
 * awaited as one more, so the helpers can be repeated within a test. Some cases hand a reply
 * straight to the list's handler to try many shapes without a new press.
 */
#include "channels/members/RecentlyVisitTableVC.h"
#include "channels/public/ChannelsScreens.h"
#include "models/channels/ChannelActions.h"
#include "social/public/RecentlyVisitTableCell.h"
#include "uikit/screens/CustomWindow.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "core/store/SQLDataBase.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/RefreshControl.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace recent_visitors {

const char* const kChannelVisitors = "lbbs/bbs_index_visitors";
const char* const kUserPm = "c/user_pm";
const char* const kMute = "app/app_user_shutup";

// Uids run on from `first` and the names end in the uid, so a row tells its member: visitors(11,
// 3) puts uid 13 and "访客13" in row 2.
base::Json visitors(long first, long count)
{
    base::Json list = base::Json::array();
    for (long uid = first; uid < first + count; ++uid)
        list.push_back({{"uid", uid}, {"name", "访客" + std::to_string(uid)}, {"user_level", 2},
            {"title", "来过频道"}, {"save_time", 1700000000}, {"tx_id", 1}});
    return {{"ret", 1}, {"list", list}};
}

// The value is JSON, not text, so that a test can send the permission as "1" or as the number 1.
base::Json pm(const base::Json& value)
{
    return {{"ret", 1}, {"uid", "20001"}, {"pm", value}, {"kind_ids", base::Json::array()}};
}

class RecentVisitorsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        channels::registerScreens();
        // This saved account is the viewer: its uid 20001 is what the permission and the mute
        // requests are expected to carry.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    // A channel's visitors list holding `count` visitors from uid `first`, on top of the stack.
    std::shared_ptr<RecentlyVisitTableVC> open(long first, long count)
    {
        // Clearing the log makes request counts start at zero for each opened list, even when an
        // earlier list is still waiting for an answer.
        server().clearRequests();
        server().enqueue(kChannelVisitors, standin::Reply::json(visitors(first, count)));
        auto opened = ScreenRouter::shared().open(routes::kRecentlyVisit, {{"pindao_id", "101"}}, navigation);
        ui.settle();
        auto list = std::dynamic_pointer_cast<RecentlyVisitTableVC>(opened.screen);
        // Expectations are used here because a fatal assertion needs a function returning void,
        // and this one returns the list.
        EXPECT_TRUE(list);
        // Waiting for the rows, not just for the request, lets callers press a row straight away.
        EXPECT_TRUE(pumpUntil([&] { return list->dataList().size() == static_cast<size_t>(count); }));
        ui.settle();
        return list;
    }

    std::shared_ptr<ui::View> row(RecentlyVisitTableVC& list, long index)
    {
        ui.settle();
        return list.tableView()->cellForRowAtIndexPath({0, index});
    }

    // Long-presses a row and waits until the permission request went out.
    void press(RecentlyVisitTableVC& list, long index)
    {
        const size_t asked = server().requests(kUserPm).size();
        // The press lasts 0.2 s longer than the threshold, so it counts as a long press.
        ASSERT_TRUE(ui.longPress(row(list, index), RecentlyVisitTableVC::kPressSeconds + 0.2));
        ui.settle();
        // At this point the request is out, but its answer may not be handled yet. Callers wait
        // for the dialog or for idleness themselves.
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kUserPm).size() == asked + 1; }));
    }

    // Presses row `index` as a manager and waits for the dialog.
    void pressForDialog(RecentlyVisitTableVC& list, long index)
    {
        server().enqueue(kUserPm, standin::Reply::json(pm("1")));
        press(list, index);
        ASSERT_TRUE(pumpUntil([&] { return list.dialogWindowForTesting() != nullptr; }));
        ui.settle();
    }

    // Taps OK and returns the mute request the service received.
    standin::Request tapOk(RecentlyVisitTableVC& list, const base::Json& reply)
    {
        const size_t sent = server().requests(kMute).size();
        server().enqueue(kMute, standin::Reply::json(reply));
        EXPECT_TRUE(ui.tap(list.okButtonForTesting()));
        EXPECT_TRUE(pumpUntil([&] { return server().requests(kMute).size() == sent + 1; }));
        // The reply is handled before this returns, so callers can check alerts, notices and the
        // dialog at once.
        waitUntilIdle();
        ui.settle();
        return server().requests(kMute).back();
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(RecentVisitorsTest, OnlyAViewerWithAManagingPermissionGetsTheDialog)
{
    auto list = open(1, 3);
    server().enqueue(kUserPm, standin::Reply::json(pm("5")));
    press(*list, 1);
    EXPECT_EQ(server().requests(kUserPm).back().param("uid"), "20001");
    waitUntilIdle();
    ui.settle();
    EXPECT_FALSE(list->dialogWindowForTesting());
    // The pressed record is kept although no dialog came. The replies fed in below rely on it:
    // they show "访客2" without another press.
    EXPECT_EQ(list->pressedRecord()->uid, "2");

    struct Case {
        base::Json reply;
        bool shown;
    };
    // 0, 1 and 2 open the dialog, as text or as a number. A refusing or missing "ret" outweighs a
    // managing pm, and replies that are no object open nothing.
    const Case cases[] = {
        {pm("0"), true},
        {pm(1), true},
        {pm("2"), true},
        {pm("3"), false},
        {pm("-1"), false},
        {{{"ret", 0}, {"pm", "1"}}, false},
        {{{"pm", "1"}}, false},
        {base::Json::array({1}), false},
        {"session_error", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        list->handlePermissionReply(ActionRequest::read<FetchUserPm>(c.reply));
        ui.settle();
        EXPECT_EQ(list->dialogWindowForTesting() != nullptr, c.shown);
        // The list is dimmed to half while the dialog is up and must return to full when it
        // closes.
        EXPECT_DOUBLE_EQ(list->view()->alpha(), c.shown ? 0.5 : 1);
        if (c.shown) {
            EXPECT_TRUE(ui.findText("访客2"));
            // Closing the dialog keeps the cases apart; one left open would make the next "not
            // shown" case fail.
            ASSERT_TRUE(ui.tap(list->closeButtonForTesting()));
            ui.settle();
            EXPECT_FALSE(list->dialogWindowForTesting());
            EXPECT_DOUBLE_EQ(list->view()->alpha(), 1);
        }
    }

    // Below the last row is no one to mute.
    const size_t asked = server().requests(kUserPm).size();
    ui.longPress(gfx::Point{187, 600}, RecentlyVisitTableVC::kPressSeconds + 0.2);
    ui.settle();
    // Without this wait a stray request could still be under way when the counts are compared.
    waitUntilIdle();
    EXPECT_EQ(server().requests(kUserPm).size(), asked);
}

TEST_F(RecentVisitorsTest, OkSendsThePressedMemberAndTheChosenMinutes)
{
    auto list = open(1, 3);
    struct Case {
        long chosen; // -1: none tapped
        const char* minutes;
    };
    // The button index picks the minutes: none tapped leaves one day, 24 * 60 = 1440, index 2
    // gives 7 * 1440 = 10080 and index 4 gives 3000 * 1440 = 4320000.
    for (const Case c : {Case{-1, "1440"}, Case{4, "4320000"}, Case{2, "10080"}}) {
        SCOPED_TRACE(c.minutes);
        pressForDialog(*list, 2);
        const ui::Color theme = Tint::themeColorOrDefault();
        // The theme-coloured border marks the chosen duration, and the first button carries it
        // from the start, which is why OK works without a tap on a duration.
        EXPECT_EQ(list->durationButtonForTesting(0)->borderColor(), theme);
        if (c.chosen >= 0) {
            ASSERT_TRUE(ui.tap(list->durationButtonForTesting(static_cast<size_t>(c.chosen))));
            ui.settle();
            EXPECT_EQ(list->durationButtonForTesting(static_cast<size_t>(c.chosen))->borderColor(), theme);
            EXPECT_NE(list->durationButtonForTesting(0)->borderColor(), theme);
        }
        const standin::Request sent = tapOk(*list, {{"ret", 1}, {"msg", "禁言成功"}});
        // Row 2 of the list from uid 1 is member 3, and kind_id is the pindao_id the list was
        // opened with, not something from the visitor's record.
        std::vector<std::pair<std::string, std::string>> expected
            = {{"uid", "20001"}, {"app_uid", "3"}, {"app_kind", QuilTools::getApp_kind()},
                {"user_name", "访客3"}, {"kind_id", "101"}, {"disable_time", c.minutes}, {"msg", ""}};
        for (const auto& [key, value] : expected)
            EXPECT_EQ(sent.param(key), value) << key;
        // The dialog closes a second after the success. It has to be gone before the next round
        // presses the row again.
        advance(1.1);
        ui.settle();
        ASSERT_FALSE(list->dialogWindowForTesting());
    }
}

TEST_F(RecentVisitorsTest, ARefusedMuteKeepsTheDialogAndASuccessClosesItAfterASecond)
{
    auto list = open(1, 3);
    pressForDialog(*list, 0);

    tapOk(*list, {{"ret", 0}, {"msg", "您没有该频道的禁言权限"}});
    // The alert's text is the reply's msg followed by a colon.
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"您没有该频道的禁言权限:"});
    EXPECT_TRUE(list->dialogWindowForTesting());
    EXPECT_DOUBLE_EQ(list->view()->alpha(), 0.5);

    // A reply without "ret" is refused too; the dialog stays for another try.
    list->handleMuteReply(ActionRequest::read<channelactions::MuteMember>({{"msg", "稍后再试"}}));
    ui.settle();
    EXPECT_TRUE(list->dialogWindowForTesting());
    EXPECT_EQ(alertsOnScreen().size(), 2u);
    // The refused tries left two alerts on screen. They are dismissed one by one, settling in
    // between, until the search finds none.
    while (auto alert = ui.findClass<ui::AlertView>()) {
        alert->dismissWithClickedButtonIndex(0, false);
        ui.settle();
    }
    EXPECT_TRUE(alertsOnScreen().empty());

    tapOk(*list, {{"ret", 1}, {"msg", "禁言成功"}});
    ASSERT_TRUE(HudUtil::currentNoticeForTesting());
    EXPECT_EQ(HudUtil::currentNoticeForTesting()->detailsLabelText(), "禁言成功");
    // The two checks bracket the delay: at 0.5 s the dialog is still up, at 0.5 + 0.6 = 1.1 s it
    // is closed.
    advance(0.5);
    ui.settle();
    EXPECT_TRUE(list->dialogWindowForTesting());
    advance(0.6);
    ui.settle();
    EXPECT_FALSE(list->dialogWindowForTesting());
    EXPECT_DOUBLE_EQ(list->view()->alpha(), 1);
    EXPECT_FALSE(ui.findText("禁言时间"));
}

TEST_F(RecentVisitorsTest, TheMuteGoesToTheMemberPressedOnThisList)
{
    auto first = open(1, 3);
    // The permission reply for the first list is held back while another list is pressed.
    auto firstAnswer = server().hold(kUserPm, standin::Reply::json(pm("1")));
    press(*first, 0);

    auto second = open(11, 3);
    pressForDialog(*second, 2);
    EXPECT_EQ(first->dialogWindowForTesting(), nullptr);
    // The first list's answer arrives only after the second list has its own dialog, so a pressed
    // member shared between lists would show up in the uids below.
    firstAnswer->release();
    ASSERT_TRUE(pumpUntil([&] { return first->dialogWindowForTesting() != nullptr; }));
    ui.settle();

    // Two dialogs are open at once, so OK is called on each list directly instead of being
    // searched for and tapped on screen.
    first->clickOk();
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kMute).size() == 1; }));
    EXPECT_EQ(server().requests(kMute).back().param("app_uid"), "1");
    second->clickOk();
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kMute).size() == 2; }));
    // The second list starts at uid 11 and row 2 was pressed, hence 13; the first list's row 0
    // gave uid 1.
    EXPECT_EQ(server().requests(kMute).back().param("app_uid"), "13");
    waitUntilIdle();
}

TEST_F(RecentVisitorsTest, HostileRepliesKeepTheRowsAndTheFooterUsable)
{
    auto list = open(1, 15);
    // The shapes are a bare text, a refusal, an object in place of the array, and an array without
    // a single object in it; none of them may add a row.
    const base::Json replies[] = {
        "session_error",
        {{"ret", 0}, {"msg", "session_error"}},
        {{"ret", "1"}, {"list", {{"uid", 1}}}},
        {{"ret", 1}, {"list", base::Json::array({nullptr, 7, "x", base::Json::array()})}},
    };
    for (const base::Json& reply : replies) {
        SCOPED_TRACE(reply.dump());
        server().enqueue(kChannelVisitors, standin::Reply::json(reply));
        kits::refreshFooter(*list->tableView())->beginRefreshing();
        ASSERT_TRUE(pumpUntil([&] { return !kits::refreshFooter(*list->tableView())->isRefreshing(); }));
        EXPECT_EQ(list->dataList().size(), 15u);
        // The next page starts at the number of rows held, so a failed page leaves the offset at
        // 15 and skips no one.
        EXPECT_EQ(server().requests(kChannelVisitors).back().param("begin"), "15");
    }

    // A time-out ends the footer's refreshing too, so the member can pull again.
    standin::Reply late = standin::Reply::dropped();
    server().enqueue(kChannelVisitors, late);
    kits::refreshFooter(*list->tableView())->beginRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return !kits::refreshFooter(*list->tableView())->isRefreshing(); }));
    EXPECT_EQ(list->dataList().size(), 15u);

    // The working reply after the failures adds uids 16 and 17, which makes 15 + 2 = 17 rows.
    server().enqueue(kChannelVisitors, standin::Reply::json(visitors(16, 2)));
    kits::refreshFooter(*list->tableView())->beginRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return list->dataList().size() == 17; }));
    for (long index = 0; index < 17; ++index)
        EXPECT_TRUE(list->cellForRowAtIndexPath(*list->tableView(), {0, index}));
}

} // namespace recent_visitors
