/*
 * Follows the moderation operations of a post page from the call to the outcome: moving, template,
 * editing, reporting and deleting. The tests call the menu's methods and delegate callbacks
 * directly, without going through the list of titles, and each queues the service's reply before
 * the call that needs it. The page is pushed over a list screen with an opener that records what
 * it is told, so a deletion can be checked on both sides. Sheets and texts go away with time, so
 * the tests advance the clock between cases to keep one result from being taken for the next.
 */
#include "PostPageFixture.h"
#include "support/UIDriver.h"

#include "models/posts/Post.h"
#include "postpage/menu/PostMoreBtnView.h"
#include "postpage/page/PostViewController.h"
#include "web/routes/ComposerRoutes.h"
#include "web/routes/PostpageRoutes.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

// Named: the test files of a folder are compiled together.
namespace moderate_page {

constexpr const char* kPostInfo = "lbbs/post_info2";
constexpr const char* kKinds = "pindao/get_kind_by_kstatus";
constexpr const char* kMove = "lbbs/post_move";
constexpr const char* kTemplate = "lbbs/bbs_kind_post_set_temp";
constexpr const char* kDelete = "lbbs/del_post";
constexpr const char* kReport = "lbbs/bbs_act_add";

// Plays the list screen that opened the post. It records the rows reported as deleted and counts
// the counter updates, which must not arrive for a deleted row.
class Opener : public PostViewControllerDelegate {
public:
    void postViewController(ui::ViewController&, long, const Post&) override { ++counters; }
    void postViewControllerDeleteWithIndex(ui::ViewController&, long index) override
    {
        deleted.push_back(index);
    }
    int counters = 0;
    std::vector<long> deleted;
};

// Holds the page and its opener for the length of a test, since callbacks and checks refer to both
// after the push.
class PostPageModerateTest : public PostPageFixture {
protected:
    static void logIn()
    {
        // The login is the saved record: the same report is refused before this row exists and
        // sent afterwards.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // Post 51 by member 300 in channel 9 (not in the channel cache), pushed over a list screen.
    void open(base::Json extra = base::Json::object(), bool moneyChannel = false)
    {
        // Ids come as text here and the channel as a number. The requests below must carry all of
        // them as plain text.
        base::Json info = {{"ret", 1}, {"post_id", "51"}, {"uid", "300"}, {"subject", "旧标题"},
            {"content", "旧正文"}, {"kind_id", 9}, {"reply_num", 0}, {"list", base::Json::array()}};
        for (auto& [key, value] : extra.items())
            info[key] = value;
        server().enqueue(kPostInfo, standin::Reply::json(info));
        // Row 4 is what the opener should later be told to drop. The money switch is handed to the
        // composer when the post is edited.
        page = pushPage("51", [this, moneyChannel](postpage::PostOpening& p) {
            p.index = 4;
            p.delegate = opener;
            p.buyMoneyPostChannel = moneyChannel;
        });
        // Waits for the post and not for the request, because the tests use the post at once. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(pumpUntil([this] { return probe(page).post() != nullptr; }));
        waitUntilIdle();
        ui.settle();
    }

    size_t sent(const char* action) { return server().requests(action).size(); }

    // The sheet the page opened last, once it is up.
    std::shared_ptr<PostMoreBtnView> sheet()
    {
        // Half a second of test time lets a sheet finish coming up. The result is null when the
        // operation opened none, which the move test relies on.
        advance(0.5);
        ui.settle();
        return probe(page).menu().openSheet();
    }

    std::shared_ptr<ui::AlertView> lastAlert() { return ui.findClass<ui::AlertView>(); }

    std::shared_ptr<PostViewController> page;
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(PostPageModerateTest, MovingOffersTheKindsChannelsOneAtATime)
{
    open();
    // No channel of the kind: the message, no sheet.
    server().enqueue(
        kKinds, standin::Reply::json({{"ret", 1}, {"msg", "没有同类频道"}, {"list", base::Json::array()}}));
    // An empty channel list counts as nothing to choose, even with `ret` 1: the service's message
    // is shown in place of a sheet.
    probe(page).menu().moveChannel();
    ASSERT_TRUE(pumpUntil([&] { return sent(kKinds) == 1; }));
    waitUntilIdle();
    ui.settle();
    EXPECT_NE(ui.findText("没有同类频道"), nullptr);
    EXPECT_EQ(sheet(), nullptr);
    const auto asked = server().requests(kKinds).at(0);
    EXPECT_EQ(asked.param("k_status"), "-1"); // the channel is not cached
    EXPECT_EQ(asked.param("kind_id"), "9");

    // Two channels: a single-choice sheet; the chosen id goes out as the sheet hands it over.
    server().enqueue(kKinds,
        standin::Reply::json(
            {{"list", {{{"kind_id", "12"}, {"kind", "摄影"}}, {{"kind_id", "13"}, {"kind", "旅行"}}}}}));
    // This reply has no `ret` at all, so the sheet depends on the list being filled.
    probe(page).menu().moveChannel();
    ASSERT_TRUE(pumpUntil([&] { return sent(kKinds) == 2; }));
    waitUntilIdle();
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isRepelBtn());
    // Channels and buttons keep the same order: index 1 is id 13 in the one and "旅行" in the other.
    ASSERT_EQ(probe(page).menu().movedChannels().size(), 2u);
    EXPECT_EQ(probe(page).menu().movedChannels()[1]->pindaoId, "13");
    ASSERT_EQ(shown->btnArrayM().size(), 2u);
    EXPECT_EQ(shown->btnArrayM()[1]->titleForState(ui::StateNormal), "旅行");
}

// Runs three moves on one page. The service's answer is shown on the sheet, which then closes; the
// post is loaded again after any answer, even a refusal, but not after a lost connection.
TEST_F(PostPageModerateTest, MoveOutcomesShowOnTheSheetAndReloadUnlessTheNetworkFailed)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* shown;
        bool reloads;
    };
    const std::vector<Case> cases = {
        {"moved", standin::Reply::json({{"ret", 1}, {"msg", "ok"}}), "移动成功", true},
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "没有管理权限"}}), "没有管理权限", true},
        {"dropped", standin::Reply::dropped(), "移动失败", false},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        advance(3); // the toasts of the case before are gone
        server().enqueue(kKinds, standin::Reply::json({{"list", {{{"kind_id", "12"}, {"kind", "摄影"}}}}}));
        const size_t asked = sent(kKinds);
        probe(page).menu().moveChannel();
        ASSERT_TRUE(pumpUntil([&] { return sent(kKinds) == asked + 1; }));
        waitUntilIdle();
        // Needs both the sheet and its channels, as a choice made before the channels are held
        // would have nothing to refer to.
        ASSERT_TRUE(pumpUntil([&] {
            return probe(page).menu().openSheet() != nullptr && !probe(page).menu().movedChannels().empty();
        }));
        waitUntilIdle();
        auto shown = sheet();
        ASSERT_TRUE(shown);
        const size_t moves = sent(kMove);
        // Read from the post in every round because a reload changes it: the first case moves from
        // 9, and once the page has loaded channel 12 the next one must send 12 as the old channel.
        const std::string from = std::to_string(probe(page).post()->pindaoID);
        server().enqueue(kMove, c.reply);
        probe(page).menu().postMoreBtnViewSelectedChannelId(*shown, "12");
        ASSERT_TRUE(pumpUntil([&] { return sent(kMove) == moves + 1; }));
        waitUntilIdle();
        ui.settle();
        const auto move = server().requests(kMove).back();
        EXPECT_EQ(move.param("post_id"), "51");
        EXPECT_EQ(move.param("old_kind_id"), from);
        EXPECT_EQ(move.param("new_kind_id"), "12");
        EXPECT_NE(ui.findText(c.shown), nullptr);
        // The sheet must still be up while the result is shown, since that is where the text
        // appears.
        EXPECT_NE(shown->superview(), nullptr);

        const size_t loads = sent(kPostInfo);
        // A reply is queued only when a reload is due. After a lost connection none must be asked
        // for, and an unused reply would stay behind.
        if (c.reloads)
            server().enqueue(kPostInfo,
                standin::Reply::json({{"ret", 1}, {"post_id", "51"}, {"uid", "300"}, {"kind_id", 12},
                    {"list", base::Json::array()}}));
        // 1.8 seconds in all: the sheet shows its result first and closes afterwards, and the
        // reload is counted once it is gone.
        advance(1.5);
        advance(0.3);
        waitUntilIdle();
        ui.settle();
        EXPECT_EQ(shown->superview(), nullptr);
        ASSERT_EQ(sent(kPostInfo), loads + (c.reloads ? 1 : 0));
        if (c.reloads) {
            EXPECT_EQ(probe(page).post()->pindaoID, 12); // the page shows the channel the post is in now
        }
        // Gives up the test's own hold on the closed sheet before the next round opens another.
        shown.reset();
    }
}

// A success shows a fixed text, a refusal the service's own words, and a lost connection a fixed
// text about the network.
TEST_F(PostPageModerateTest, TemplateSaysWhatTheServiceAnswered)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"set", standin::Reply::json({{"ret", 1}}), "设置成功"},
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "没有管理权限"}}), "没有管理权限"},
        {"dropped", standin::Reply::dropped(), "网络繁忙"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the text of the previous case disappear, so that the search below finds only what
        // this case showed.
        advance(3);
        const size_t before = sent(kTemplate);
        server().enqueue(kTemplate, c.reply);
        probe(page).menu().setupDoDur();
        ASSERT_TRUE(pumpUntil([&] { return sent(kTemplate) == before + 1; }));
        waitUntilIdle();
        ui.settle();
        EXPECT_EQ(server().requests(kTemplate).back().param("post_id"), "51");
        // The channel comes from the loaded post, here 9, as the page was opened without naming
        // one.
        EXPECT_EQ(server().requests(kTemplate).back().param("kind_id"), "9");
        EXPECT_NE(ui.findText(c.shown), nullptr);
    }
}

TEST_F(PostPageModerateTest, EditingOpensTheComposerFilledWithThePostAndItsPayFlags)
{
    // Collects what the composer is opened with, so that the test can inspect the parameters
    // without building the real screen.
    std::vector<composer::PostingParams> opened;
    // Replaces the composer's route with one that records its parameters and returns an empty
    // screen, which is enough for the presentation to happen.
    ScreenRouter::shared().registerRoute(composer::kPostingRoute, [&](const composer::PostingParams& params) {
        opened.push_back(params);
        return std::make_shared<ui::ViewController>();
    });
    // Opened from a channel that sells posts for money.
    open(base::Json::object(), true);
    // The slide request's alert: "取消" does nothing, "编辑" opens the composer with the post.
    auto alert = ui::AlertView::make("提示", "", std::weak_ptr<ui::AlertViewDelegate>{}, "取消", {"编辑"});
    // The alert is never shown. With the right tag it can be passed straight to the handler, which
    // looks at the tag and the button index.
    alert->setTag(PostMenu::kEditForSlideAlertTag);
    // Index 0 is the cancel button and 1 the first of the other titles, so only the second call
    // may open anything.
    probe(page).menu().clickedButtonAtIndex(*alert, 0);
    advance(1);
    ui.settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    probe(page).menu().clickedButtonAtIndex(*alert, 1);
    advance(1);
    ui.settle();
    // The composer is presented inside a navigation controller of its own, so the screen to check
    // is that controller's top one.
    auto presented
        = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(ScreenRouter::isScreen(presented->topViewController(), routes::kPosting));
    // One entry for two clicks: the cancelled one did not open the composer.
    ASSERT_EQ(opened.size(), 1u);
    const composer::PostingParams& composer = opened[0];
    EXPECT_TRUE(composer.editingSubject);
    EXPECT_TRUE(composer.buyMoneyPostChannel);
    EXPECT_FALSE(composer.buyGiftPostChannel);
    ASSERT_TRUE(composer.subject);
    EXPECT_EQ(composer.subject->title, "旧标题");
    EXPECT_EQ(composer.subject->content, "旧正文");
    EXPECT_FALSE(composer.subject->place.has_value());
    // The composer receives the page's own post object besides the title and text copied out of
    // it.
    EXPECT_EQ(composer.subject->post, probe(page).post());
}

// The refused report has to come before the accepted one, since the accepted one leaves the post
// marked as reported.
TEST_F(PostPageModerateTest, ReportingNeedsALoginAndCountsOnlyWhatTheServiceTook)
{
    // An empty author id makes the report name "0" as the owner instead of sending an empty value.
    open({{"uid", ""}});
    probe(page).menu().showReportSheet();
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isReport());
    EXPECT_TRUE(shown->isRepelBtn());
    ASSERT_EQ(shown->btnArrayM().size(), 6u);

    // Logged out: the prompt, nothing sent.
    probe(page).menu().postMoreBtnViewSelectedBtnArray(*shown, {"诈骗"});
    waitUntilIdle();
    ui.settle();
    EXPECT_NE(ui.findText("请登录后再举报"), nullptr);
    EXPECT_EQ(sent(kReport), 0u);

    logIn();
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* shown;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "举报太频繁"}}), "举报太频繁", false},
        {"taken", standin::Reply::json({{"ret", 1}, {"msg", "举报成功"}}), "举报成功", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        advance(3); // the sheet before has closed
        probe(page).menu().showReportSheet();
        // Hides the helper of the same name within the loop, where the page is already open and
        // only its sheet is needed.
        auto open = sheet();
        ASSERT_TRUE(open);
        server().enqueue(kReport, c.reply);
        const size_t before = sent(kReport);
        // Two reasons are handed over although the sheet allows one. Only the first, "诈骗", may
        // reach the service.
        probe(page).menu().postMoreBtnViewSelectedBtnArray(*open, {"诈骗", "其他"});
        ASSERT_TRUE(pumpUntil([&] { return sent(kReport) == before + 1; }));
        waitUntilIdle();
        ui.settle();
        const auto report = server().requests(kReport).back();
        EXPECT_EQ(report.param("reason"), "诈骗");
        EXPECT_EQ(report.param("owner_uid"), "0"); // a post without author
        EXPECT_EQ(report.param("post_id"), "51");
        EXPECT_NE(ui.findText(c.shown), nullptr);
        // The mark follows the service's answer and not the act of sending: still false after the
        // refusal, true after the accepted report.
        EXPECT_EQ(probe(page).post()->isReport(), c.reported);
        advance(1.5);
        advance(0.3);
        ui.settle();
        // The sheet closes after a refusal too, so every attempt has to open a new one.
        EXPECT_EQ(open->superview(), nullptr);
    }
}

// Asking and deleting are two methods: delPostBtnClicked only puts the question, delPost sends the
// request. The test takes them separately, so the refusals need no confirmation each time.
TEST_F(PostPageModerateTest, DeletingAsksFirstAndClosesOnlyWhenTheServiceDeleted)
{
    open();
    probe(page).menu().delPostBtnClicked();
    ui.settle();
    auto alert = lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "确定删除该话题?");
    EXPECT_EQ(alert->message(), "删除后将无法看到该话题");
    EXPECT_EQ(alert->tag(), PostMenu::kDeletePostAlertTag);
    probe(page).menu().clickedButtonAtIndex(*alert, 0);
    waitUntilIdle();
    EXPECT_EQ(sent(kDelete), 0u);
    // The handler was called directly and did not close the alert. It is dismissed here so that
    // the checks below see only the alerts of the refusals.
    alert->dismissWithClickedButtonIndex(0, false);
    ui.settle();

    struct Case {
        const char* name;
        standin::Reply reply;
        const char* alert;
    };
    const std::vector<Case> refusals = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "没有删除权限"}}),
            "原因:没有删除权限:删除话题失败"},
        {"no reason", standin::Reply::json({{"ret", 0}}), "原因:请检查网络连接:删除话题失败"},
        {"dropped", standin::Reply::dropped(), "原因:请检查网络连接:删除话题失败"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        server().enqueue(kDelete, c.reply);
        probe(page).menu().delPost();
        // Waits for this case's text as the newest alert, which appears only after the reply has
        // been handled.
        ASSERT_TRUE(
            pumpUntil([&] { return !alertsOnScreen().empty() && alertsOnScreen().back() == c.alert; }));
        EXPECT_EQ(navigation->topViewController(), page);
        EXPECT_TRUE(opener->deleted.empty());
        // Needed between the cases: the last two expect the same text, and an alert left standing
        // would satisfy the wait before the second reply came.
        lastAlert()->dismissWithClickedButtonIndex(0, false);
        ui.settle();
    }
    const auto request = server().requests(kDelete).back();
    EXPECT_EQ(request.param("post_id"), "51");
    // The request names the post's author, 300, and not the member using the page.
    EXPECT_EQ(request.param("uid"), "300");

    // Deleted: the opener drops row 4, the page closes and sends no counters for that row.
    server().enqueue(kDelete, standin::Reply::json({{"ret", 1}}));
    probe(page).menu().delPost();
    // The opener is told before the closing has finished, so a further second passes before the
    // navigation stack is checked.
    ASSERT_TRUE(pumpUntil([&] { return !opener->deleted.empty(); }));
    advance(1);
    ui.settle();
    EXPECT_EQ(opener->deleted, std::vector<long>{4});
    EXPECT_NE(navigation->topViewController(), page);
    // A closing page could still report its counters, but row 4 is gone by then and the update
    // would reach whichever post took its place.
    EXPECT_EQ(opener->counters, 0);
}

} // namespace moderate_page
