#include "support/UIDriver.h"

#include "ChannelAdminFixture.h"

#include "channeladmin/fans/PindaoFansViewController.h"
#include "channeladmin/public/ChanneladminScreens.h"
#include "channeladmin/public/PindaoFansCell.h"
#include "channeladmin/public/PindaoFansSectionCell.h"
#include "models/channels/ChannelActions.h"

#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/feedback/MuteDialog.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "kits/RefreshControl.h"
#include "ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace fans_page_test {

constexpr const char* kFans = "lbbs/bbs_index_mems2";
constexpr const char* kUserPm = "c/user_pm";
constexpr const char* kMute = "app/app_user_shutup";
constexpr const char* kRemove = "pindao/pd_manager_del";

// Takes the place of the search screen and keeps its route parameters, so a test can tell both
// that it opened and with what.
struct SearchStandIn : ui::ViewController {
    base::Json parameters;
};
struct PersonStandIn : ui::ViewController {
    base::Json parameters;
};

// The uid is also part of the name, so fan 2 is "粉丝2" and a request can be matched to its row.
base::Json fan(long uid)
{
    return {{"uid", uid}, {"name", "粉丝" + std::to_string(uid)}, {"tx_id", 7002}, {"user_level", 3},
        {"distance", 1500}, {"save_time", 1797220000}};
}

// Builds one reply with fans numbered upwards from first: 11 and 5 give 11 to 15. The staff are
// always the same three: a creator with pm 0, a manager with pm 1 and one without pm. The outer pm
// is the viewer's own authority.
base::Json fansPage(long first, long count, int pm = 0, bool notHave = false)
{
    base::Json list = base::Json::array();
    for (long uid = first; uid < first + count; ++uid)
        list.push_back(fan(uid));
    base::Json page = {{"ret", 1}, {"pm", pm}, {"list", list},
        {"mlist",
            {{{"uid", 20001}, {"name", "林小溪"}, {"pm", 0}, {"jia_time", 1735660800}},
                {{"uid", 20003}, {"name", "阿木"}, {"pm", 1}, {"jia_time", 1790000000}},
                {{"uid", 20011}, {"name", "教练阿杰"}, {"jia_time", 1790000000}}}}};
    // The key is left out unless asked for, so a reply without it is the normal case.
    if (notHave)
        page["not_have"] = 1;
    return page;
}

class FansPageTest : public ChannelAdminTest {
protected:
    void SetUp() override
    {
        ChannelAdminTest::SetUp();
        channeladmin::registerScreens();
        ScreenRouter::shared().registerRoute(routes::kSearchUser, [](const base::Json& parameters) {
            auto screen = std::make_shared<SearchStandIn>();
            screen->parameters = parameters;
            return screen;
        });
        ScreenRouter::shared().registerRoute(routes::kPersonalPage, [](const base::Json& parameters) {
            auto screen = std::make_shared<PersonStandIn>();
            screen->parameters = parameters;
            return screen;
        });
    }

    // The page of channel 101 after its first reply.
    std::shared_ptr<PindaoFansViewController> open(const base::Json& firstReply)
    {
        // Several tests open the page more than once. Without clearing, the wait for one request
        // below would be met by an earlier page's.
        server().clearRequests();
        server().enqueue(kFans, standin::Reply::json(firstReply));
        auto screen = ScreenRouter::shared().make(routes::kChannelFans, {{"kind_id", 101}});
        auto page = std::dynamic_pointer_cast<PindaoFansViewController>(screen);
        EXPECT_TRUE(page);
        push(page);
        waitForRequests(kFans, 1);
        return page;
    }

    void loadMore(PindaoFansViewController& page, const standin::Reply& reply)
    {
        // Counted before the load starts, so that the wait is for this request and not an earlier
        // one.
        const size_t asked = server().requests(kFans).size();
        server().enqueue(kFans, reply);
        // Starts the footer directly rather than by scrolling down to it.
        page.loader()->footer()->beginRefreshing();
        waitForRequests(kFans, asked + 1);
        waitUntilIdle();
        ui.settle();
        // Back at the top, where the rows the tests look at are on screen.
        page.tableView()->setContentOffset({0, 0});
        ui.settle();
    }

    // Asks the page for the header instead of searching the screen, so it is found wherever the
    // table is scrolled. Null means the header has another type.
    std::shared_ptr<PindaoFansSectionCell> header(PindaoFansViewController& page, long section)
    {
        return std::dynamic_pointer_cast<PindaoFansSectionCell>(
            page.viewForHeaderInSection(*page.tableView(), section));
    }

    // Presses a fan as a member whose permission reply is `pm`.
    void pressFan(PindaoFansViewController& page, long row, const base::Json& pm)
    {
        const size_t asked = server().requests(kUserPm).size();
        server().enqueue(kUserPm, standin::Reply::json(pm));
        // Section 1 holds the fans. With a first page starting at uid 1, row 3 is the fan with uid
        // 4.
        page.pressRow({1, row});
        waitForRequests(kUserPm, asked + 1);
    }

    // Queues the reply to the mute, taps the dialog's OK button and returns the request that was
    // sent. The dialog must be open; whether it closes afterwards depends on the reply.
    standin::Request tapOk(PindaoFansViewController& page, const base::Json& reply)
    {
        const size_t sent = server().requests(kMute).size();
        server().enqueue(kMute, standin::Reply::json(reply));
        EXPECT_TRUE(ui.tap(page.dialog()->okButtonForTesting()));
        EXPECT_TRUE(pumpUntil([&] { return server().requests(kMute).size() == sent + 1; }));
        waitUntilIdle();
        ui.settle();
        return server().requests(kMute).back();
    }

    // Answers the removal question: 0 cancels and 1 removes. The page is told directly and the
    // alert is then dismissed without animation.
    void answerRemoval(PindaoFansViewController& page, long buttonIndex)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(page.removalAlert());
        auto alert = page.removalAlert();
        EXPECT_EQ(alert->title(), "删除该管理员？");
        page.clickedButtonAtIndex(*alert, buttonIndex);
        alert->dismissWithClickedButtonIndex(buttonIndex, false);
        waitUntilIdle();
        ui.settle();
    }
};

TEST_F(FansPageTest, FirstPageBringsTheStaffLaterPagesOnlyFans)
{
    // Ten fans fill the page size of ten, so the list is not yet at its end and a second page can
    // be asked for.
    auto page = open(fansPage(1, 10, 1));
    EXPECT_EQ(page->title(), "频道粉丝");
    const auto first = server().requests(kFans).front();
    EXPECT_EQ(first.param("id"), "101");
    EXPECT_EQ(first.param("begin"), "0");
    EXPECT_EQ(first.param("plen"), "10");
    ASSERT_EQ(page->mList().size(), 3u);
    EXPECT_EQ(page->mList()[1].pm, 1);
    // -1 stands for no known authority, which keeps such a record apart from the creator's 0.
    EXPECT_EQ(page->mList()[2].pm, -1) << "a manager record without pm";
    EXPECT_EQ(page->pm(), 1);
    EXPECT_EQ(page->fansList().size(), 10u);

    // The second page's staff and authority are not taken.
    base::Json second = fansPage(11, 5, 2, true);
    second["mlist"] = base::Json::array();
    // This reply carries no staff and another authority, 2. The checks below still find three
    // managers and 1.
    loadMore(*page, standin::Reply::json(second));
    // The offset is the number of fans already loaded, without the three managers.
    EXPECT_EQ(server().requests(kFans).back().param("begin"), "10");
    EXPECT_EQ(server().requests(kFans).back().param("plen"), "10");
    EXPECT_EQ(page->fansList().size(), 15u);
    EXPECT_EQ(page->mList().size(), 3u);
    EXPECT_EQ(page->pm(), 1);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), 15);

    // Rows: managers show their authority and appointment, fans their distance and last time online.
    auto manager
        = std::dynamic_pointer_cast<PindaoFansCell>(page->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->nameLabel()->text(), "阿木");
    EXPECT_TRUE(manager->tipsLabel()->isHidden());
    // A search from the back limited to position 0 finds the text only at the very start, so this
    // tests a prefix and leaves the time itself open.
    EXPECT_EQ(manager->infoLabel()->text().rfind("时间: ", 0), 0u);
    auto fanRow = std::dynamic_pointer_cast<PindaoFansCell>(page->tableView()->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(fanRow);
    // 1500 metres become "1km": the part below a kilometre is cut off, not rounded up to 2.
    EXPECT_EQ(fanRow->tipsLabel()->text(), "1km");
    EXPECT_EQ(fanRow->infoLabel()->text().rfind("最近在线: ", 0), 0u);
    ui.snapshot(home() + "/fans.png");

    // Every row holds its avatar and lines whole: the next row never covers them.
    for (const ui::IndexPath path :
        {ui::IndexPath{0, 0}, ui::IndexPath{0, 2}, ui::IndexPath{1, 0}, ui::IndexPath{1, 3}}) {
        auto row = std::dynamic_pointer_cast<PindaoFansCell>(page->tableView()->cellForRowAtIndexPath(path));
        ASSERT_TRUE(row);
        // The height the table gives the row, which is what decides where the next row starts. The
        // views' lower edges are brought into the row's coordinates to compare with it.
        const double height = page->tableView()->rectForRow(path).height();
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 row->imgView(), row->nameLabel(), row->infoLabel()})
            EXPECT_LE(view->convertRectTo(view->bounds(), row.get()).maxY(), height)
                << path.section << path.row;
    }
}

// The table hands a manager's row view back for a fan and the other way round.
TEST_F(FansPageTest, AReusedRowShowsOnlyWhatItsNewMemberHas)
{
    // One row view is set up as manager, fan and manager again, so anything not reset by
    // configure() would be left over from the member before.
    auto row = PindaoFansCell::make();
    ASSERT_TRUE(row->authorLabel());
    PindaoFanRecord manager;
    manager.name = "阿木";
    manager.pm = 1;
    PindaoFanRecord fan;
    fan.name = "山风";
    fan.distance = 1000;

    row->configure({manager, true});
    EXPECT_FALSE(row->authorLabel()->isHidden());
    EXPECT_TRUE(row->tipsLabel()->isHidden());
    row->configure({fan, false});
    EXPECT_EQ(row->nameLabel()->text(), "山风");
    EXPECT_TRUE(row->authorLabel()->isHidden());
    EXPECT_FALSE(row->tipsLabel()->isHidden());
    EXPECT_EQ(row->tipsLabel()->text(), "1km");
    EXPECT_EQ(row->infoLabel()->text().rfind("最近在线: ", 0), 0u);
    row->configure({manager, true});
    EXPECT_FALSE(row->authorLabel()->isHidden());
    EXPECT_TRUE(row->tipsLabel()->isHidden());
    EXPECT_EQ(row->infoLabel()->text().rfind("时间: ", 0), 0u);
}

// The page has no staff, fans or authority to show, yet both sections keep their headers. The
// viewer's authority stays at -1.
TEST_F(FansPageTest, AFailedFirstPageShowsTwoEmptySectionsWithHeaders)
{
    auto page = open({{"ret", 0}, {"msg", "频道不存在"}});
    EXPECT_EQ(page->tableView()->numberOfSections(), 2);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), 0);
    ASSERT_TRUE(header(*page, 0));
    EXPECT_EQ(header(*page, 0)->titleLabel()->text(), "管理员");
    ASSERT_TRUE(header(*page, 1));
    EXPECT_EQ(header(*page, 1)->titleLabel()->text(), "粉丝");
    EXPECT_EQ(page->pm(), -1);
}

// A first page shorter than asked has shown every fan: the footer ends right under the rows, saying
// that all is loaded, or that there is nobody here when the channel has no fans.
TEST_F(FansPageTest, AShortOrEmptyFansListEndsAndSaysWhyUnderTheRows)
{
    // Both counts are below the ten that are asked for.
    struct Case {
        long fans;
        const char* says;
    };
    for (const Case& c : {Case{5, "已经全部加载完毕"}, Case{0, "空空如也～"}}) {
        SCOPED_TRACE(c.fans);
        auto page = open(fansPage(1, c.fans));
        ASSERT_EQ(page->fansList().size(), static_cast<size_t>(c.fans));
        auto footer = page->loader()->footer();
        EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);
        EXPECT_EQ(footer->stateLabel()->text(), c.says);
        auto table = page->tableView();
        table->layoutIfNeeded();
        // The footer starts exactly where the rows end, and the next check makes sure that this
        // place is within the visible part of the table.
        EXPECT_EQ(footer->frame().y(), table->contentSize().height);
        EXPECT_LT(footer->frame().y() - table->contentOffset().y, table->bounds().height());
        EXPECT_TRUE(ui.findText(c.says));
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

TEST_F(FansPageTest, FailedPagesLeaveTheFooterAsTheReplySays)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        kits::RefreshState footer;
    };
    const Case cases[] = {
        {"refused", standin::Reply::json({{"ret", 0}}), kits::RefreshState::NoMoreData},
        {"refused at the end", standin::Reply::json({{"ret", 0}, {"not_have", 1}}), kits::RefreshState::Idle},
        {"lost connection", standin::Reply::dropped(), kits::RefreshState::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens with a full page of ten, so the footer has not already ended before the failing
        // load.
        auto page = open(fansPage(1, 10));
        loadMore(*page, c.reply);
        EXPECT_EQ(page->loader()->footer()->state(), c.footer);
        EXPECT_EQ(page->fansList().size(), 10u);
        EXPECT_EQ(page->mList().size(), 3u);
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

// pm 0 is the creator and 1 a super manager. 2 and the unknown -1 get neither the caption nor the
// search.
TEST_F(FansPageTest, OnlyTheCreatorAndSuperManagersGetTheAddCaptionAndTheSearch)
{
    struct Case {
        int pm;
        bool adds;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.pm);
        auto page = open(fansPage(1, 2, c.pm));
        auto more = header(*page, 0)->moreBtn();
        EXPECT_EQ(more->currentTitle().empty(), !c.adds);
        // The fans' header has no caption whatever the viewer's authority is.
        EXPECT_EQ(header(*page, 1)->moreBtn()->currentTitle(), "");
        // The button is pressed even when it has no caption, so the handler itself has to refuse
        // and not just the look.
        more->sendActionsForControlEvents(ui::TouchUpInside);
        ui.settle();
        auto search = std::dynamic_pointer_cast<SearchStandIn>(navigation->topViewController());
        EXPECT_EQ(search != nullptr, c.adds);
        if (search) {
            // The search gets the channel under the key kind_id2, not kind_id.
            EXPECT_EQ(base::stringValue(search->parameters, "kind_id2"), "101");
            EXPECT_EQ(search->title(), "搜索用户");
        }
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

TEST_F(FansPageTest, APageWithoutAUsablePmGrantsNoStaffing)
{
    // Absent (nullopt), null, empty, words, a number with more, a flag, a list.
    const std::vector<std::optional<base::Json>> unusable
        = {std::nullopt, nullptr, "", "创建者", "0 ", true, base::Json::array({0})};
    for (const auto& pm : unusable) {
        // fansPage() always writes pm, so the absent case has to erase it. A null is different:
        // the key is there and holds nothing.
        base::Json reply = fansPage(1, 3);
        if (pm)
            reply["pm"] = *pm;
        else
            reply.erase("pm");
        SCOPED_TRACE(pm ? pm->dump() : "no pm");
        auto page = open(reply);
        // Loose reading would turn "0 " into the creator's 0 and true into a super manager's 1.
        // Both must end as no authority.
        EXPECT_EQ(page->pm(), -1);
        EXPECT_FALSE(page->mayStaff());
        auto more = header(*page, 0)->moreBtn();
        EXPECT_EQ(more->currentTitle(), "");
        more->sendActionsForControlEvents(ui::TouchUpInside);
        ui.settle();
        EXPECT_FALSE(std::dynamic_pointer_cast<SearchStandIn>(navigation->topViewController()));
        // The third staff row can be removed by a viewer who may staff, so a missing question here
        // is due to the viewer and not the row.
        page->pressRow({0, 2});
        EXPECT_FALSE(page->removalAlert());
        navigation->popToRootViewController(false);
        ui.settle();
    }
    // Waits for work still under way, so that a late removal request would be counted too.
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kRemove).empty());
}

TEST_F(FansPageTest, ATapOpensTheMembersPersonalPage)
{
    auto page = open(fansPage(1, 3));
    // Section 1, row 2 is the third fan, whose uid is 3.
    page->didSelectRowAtIndexPath(*page->tableView(), {1, 2});
    ui.settle();
    auto person = std::dynamic_pointer_cast<PersonStandIn>(navigation->topViewController());
    ASSERT_TRUE(person);
    EXPECT_EQ(base::stringValue(person->parameters, "user_id"), "3");
    EXPECT_EQ(person->title(), "个人主页");
}

TEST_F(FansPageTest, RemovingAManagerGoesOnlyWhenTheServiceDidIt)
{
    auto page = open(fansPage(1, 3, 0));
    // The creator's row is never offered.
    page->pressRow({0, 0});
    EXPECT_FALSE(page->removalAlert());

    page->pressRow({0, 2});
    answerRemoval(*page, 0);
    EXPECT_TRUE(server().requests(kRemove).empty()) << "取消 sends nothing";

    struct Case {
        const char* name;
        standin::Reply reply;
        // The row goes only with the service's ret 1. A refusal and a lost reply leave all three
        // managers.
        size_t managersAfter;
        const char* toast;
    };
    // The removal that works comes last, because the two cases before it need the same manager
    // still in row 2.
    const Case cases[] = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "您没有删除管理员的权限"}}), 3,
            "您没有删除管理员的权限"},
        {"lost", standin::Reply::dropped(), 3, "请检查网络连接"},
        {"removed", standin::Reply::json({{"ret", 1}, {"msg", "删除管理员成功"}}), 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t sent = server().requests(kRemove).size();
        server().enqueue(kRemove, c.reply);
        // Row 2 is the manager without pm, uid 20011, who can be removed like the others.
        page->pressRow({0, 2});
        answerRemoval(*page, 1);
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kRemove).size() == sent + 1; }));
        waitUntilIdle();
        ui.settle();
        EXPECT_EQ(server().requests(kRemove).back().param("uid"), "20011");
        EXPECT_EQ(server().requests(kRemove).back().param("kind_id"), "101");
        EXPECT_EQ(page->mList().size(), c.managersAfter);
        // The table is checked besides the list, since a row count that differs from the data
        // would break the table's next update.
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<long>(c.managersAfter));
        // The successful case has an empty text here, which means that its notice is not checked.
        if (*c.toast) {
            EXPECT_EQ(HudUtil::currentNoticeForTesting()
                    ? HudUtil::currentNoticeForTesting()->detailsLabelText()
                    : "",
                c.toast);
        }
    }
}

TEST_F(FansPageTest, AManagerWhoMayNotStaffIsNotOfferedRemoval)
{
    // A viewer with pm 2 is listed as staff but may not change it, so pressing the manager in row
    // 1 asks nothing.
    auto page = open(fansPage(1, 3, 2));
    page->pressRow({0, 1});
    EXPECT_FALSE(page->removalAlert());
}

// The permission is asked for anew at each press. Only 1 and 2 open the dialog; the creator value
// 0 does not, nor do -1 and 5.
TEST_F(FansPageTest, OnlyAChannelManagerPermissionOpensTheMuteDialog)
{
    auto page = open(fansPage(1, 3));
    for (const char* pm : {"0", "-1", "5"}) {
        SCOPED_TRACE(pm);
        pressFan(*page, 0, {{"ret", 1}, {"pm", pm}});
        EXPECT_FALSE(page->dialog());
    }
    // The pm alone would do, but ret 0 says that the reply is a refusal and must win.
    pressFan(*page, 0, {{"ret", 0}, {"pm", "1"}});
    EXPECT_FALSE(page->dialog()) << "a refused permission reply";
    for (const char* pm : {"1", "2"}) {
        SCOPED_TRACE(pm);
        pressFan(*page, 1, {{"ret", 1}, {"pm", pm}});
        ASSERT_TRUE(page->dialog());
        // The page is dimmed to half while the dialog is open, and closing has to bring it back to
        // full.
        EXPECT_DOUBLE_EQ(page->view()->alpha(), 0.5);
        ASSERT_TRUE(ui.tap(page->dialog()->closeButtonForTesting()));
        EXPECT_DOUBLE_EQ(page->view()->alpha(), 1);
    }
}

TEST_F(FansPageTest, TheMuteSendsTheChannelAndTheChosenTimeAndAnswersAsTheServiceSays)
{
    auto page = open(fansPage(1, 3));
    pressFan(*page, 1, {{"ret", 1}, {"pm", "1"}});
    ASSERT_TRUE(page->dialog());
    // Picks a time other than the one a new dialog starts with, so the request shows that the
    // choice counts.
    ASSERT_TRUE(ui.tap(page->dialog()->durationButtonForTesting(4)));

    auto sent = tapOk(*page, {{"ret", 0}, {"msg", "您没有该频道的禁言权限"}});
    EXPECT_EQ(sent.param("kind_id"), "101");
    EXPECT_EQ(sent.param("app_uid"), "2");
    EXPECT_EQ(sent.param("user_name"), "粉丝2");
    // One day is sent as 1440, so the number is in minutes and 4320000 is 3000 days.
    EXPECT_EQ(sent.param("disable_time"), "4320000");
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"您没有该频道的禁言权限:"});
    EXPECT_TRUE(page->dialog()) << "a refusal keeps the dialog";
    // Alerts are dismissed until none is found, since one left over would lie above the dialog for
    // the next tap.
    while (auto alert = ui.findClass<ui::AlertView>()) {
        alert->dismissWithClickedButtonIndex(0, false);
        ui.settle();
    }

    tapOk(*page, {{"ret", 1}, {"msg", "禁言成功"}});
    ASSERT_TRUE(HudUtil::currentNoticeForTesting());
    EXPECT_EQ(HudUtil::currentNoticeForTesting()->detailsLabelText(), "禁言成功");
    // After a success the dialog stays for a moment: it is still there at 0.5 seconds and gone by
    // 1.1.
    advance(0.5);
    ui.settle();
    EXPECT_TRUE(page->dialog());
    advance(0.6);
    ui.settle();
    EXPECT_FALSE(page->dialog());
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 1);

    // A new dialog starts again at one day: the choice was the last dialog's.
    pressFan(*page, 0, {{"ret", 1}, {"pm", "2"}});
    ASSERT_TRUE(page->dialog());
    EXPECT_EQ(tapOk(*page, {{"ret", 0}, {"msg", "no"}}).param("disable_time"), "1440");
}

// Row 3 is the fan with uid 4. The list grows from 10 to 20 while the dialog is open, and the mute
// must still name that fan.
TEST_F(FansPageTest, TheMuteGoesToThePressedFanAfterALoadMore)
{
    auto page = open(fansPage(1, 10));
    pressFan(*page, 3, {{"ret", 1}, {"pm", "1"}});
    ASSERT_TRUE(page->dialog());
    loadMore(*page, standin::Reply::json(fansPage(11, 10)));
    EXPECT_EQ(page->fansList().size(), 20u);
    EXPECT_EQ(tapOk(*page, {{"ret", 0}}).param("app_uid"), "4");
}

TEST_F(FansPageTest, HostileRepliesKeepTheRows)
{
    auto page = open(fansPage(1, 10, 0));
    // Replies that are not objects, lists of the wrong type, list entries that are not records,
    // and a record whose fields have the wrong types.
    const std::vector<base::Json> hostile = {
        base::Json(),
        base::Json::array(),
        base::Json("text"),
        {{"ret", 1}, {"list", "not a list"}},
        {{"ret", 1}, {"list", {1, "x", nullptr}}},
        {{"ret", "1"}, {"list", {{{"uid", {{"deep", 1}}}, {"name", 5}, {"tx_id", "x"}, {"distance", {1}}}}},
            {"mlist", "x"}, {"pm", "x"}},
    };
    for (const auto& reply : hostile) {
        SCOPED_TRACE(reply.dump());
        page->handleReplyForTesting(reply, false);
        ui.settle();
        EXPECT_EQ(page->mList().size(), 3u);
        // A broken record may or may not be added as a row, but the ten fans already shown must
        // not be lost.
        EXPECT_GE(page->fansList().size(), 10u);
        // Building each fan's cell makes sure that records read from such replies can also be
        // drawn.
        for (long row = 0; row < page->tableView()->numberOfRowsInSection(1); ++row)
            page->tableView()->cellForRowAtIndexPath({1, row});
    }
}

} // namespace fans_page_test
