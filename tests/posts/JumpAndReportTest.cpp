/*
 * Checks where tapping a list entry or an advertisement leads, and how reporting a post runs from
 * the prompt through the request to the toast. The fixture puts a bare list screen in a navigation
 * controller and registers a simple post page, so jumps can be read from the top of the stack or
 * from what is presented. Reports are judged by alerts, toasts, logged requests and the outcomes
 * the list screen records. Sending a report needs a member saved in `SQLDataBase` first; without
 * one it ends at the login toast.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "posts/public/ReportPost.h"
#include "web/routes/KRPostJumpTool.h"
#include "web/routes/PostpageRoutes.h"

#include "core/app/CommunitySite.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/WebScreens.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

// Plays both delegate roles of a list. `answers` decides whether it claims to handle report
// outcomes; while it is false, `setupReport` is not called and `reported` stays empty.
class ListScreen : public ui::ViewController, public PostViewControllerDelegate, public ReportPostDelegate {
public:
    bool respondsToSetupReport() const override { return answers; }
    void setupReport(bool success) override { reported.push_back(success); }
    bool answers = false;
    std::vector<bool> reported;
};

class JumpAndReportTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The post page as its route makes it (tests/postpage): pushed without the tab bar.
        ScreenRouter::shared().registerRoute(
            postpage::kPostRoute,
            [](const postpage::PostPageParams&) {
                auto page = std::make_shared<ui::ViewController>();
                page->hidesBottomBarWhenPushed = true;
                return page;
            },
            [](const base::Json& parameters) {
                // Lets the route be opened from plain JSON, leaving everything but the parameters
                // empty.
                return postpage::PostPageParams{parameters, {}};
            });
        web::registerScreens();
        list = std::make_shared<ListScreen>();
        navigation = std::make_shared<ui::NavigationController>(list);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }

    UIDriver ui;
    std::shared_ptr<ListScreen> list;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

TEST_F(JumpAndReportTest, ListEntriesOpenTheSitePageOnlyForAnHttpAddress)
{
    struct Case {
        const char* url;
        bool web;
    };
    for (const Case test : {Case{"https://site.example/p/1", true}, Case{"http://site.example/p/1", true},
             Case{"Http://site.example/p/1", false}, Case{"", false}, Case{"ftp://x", false}}) {
        SCOPED_TRACE(test.url);
        // Returns to the list first; otherwise the page from the previous case would still be on
        // top and could pass for the new one.
        navigation->popToRootViewController(false);
        ui.settle();
        KRPostJumpTool::intoPage("88", "105", 4, list, list, test.url);
        ui.settle();
        ASSERT_NE(top(), list);
        EXPECT_EQ(ScreenRouter::isScreen(top(), routes::kSiteListPage), test.web);
        EXPECT_EQ(ScreenRouter::isScreen(top(), routes::kPost), !test.web);
        EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
    }
}

TEST_F(JumpAndReportTest, AdvertisementAddressesOpenWhatTheyName)
{
    std::vector<std::string> channels;
    // Records the channel id instead of building a channel page, so a case can tell which channel
    // was asked for, if any.
    ScreenRouter::shared().registerRoute(routes::kChannelLoader, [&](const base::Json& parameters) {
        channels.push_back(base::stringValue(parameters, "kind_id"));
        return std::make_shared<ui::ViewController>();
    });
    // The prefix is put together from the site's base and the bundle's `app_kind`, so the cases
    // address this app's own channels and posts.
    const std::string bbs
        = CommunitySite::communitySiteBase() + "bbs/" + base::Bundle::main().infoString("app_kind");
    struct Case {
        std::string url;
        bool opens;
        std::string channel; // "" when no channel opens
        const char* route; // what is presented otherwise
    };
    // Ids decide the outcome: channel 7 and post 5 open nothing, while channel 77 and post 501 do.
    // From "1234abc" only the leading digits are used. Another http address goes to the browser,
    // and one without a scheme opens nothing.
    const std::vector<Case> cases = {
        {bbs + "/channel/7", false, "", nullptr},
        {bbs + "/channel/", false, "", nullptr},
        {bbs + "/channel/77", true, "77", nullptr},
        {bbs + "/channel/1234abc", true, "1234", nullptr},
        {bbs + "/post/5", false, "", nullptr},
        {bbs + "/post/501", true, "", routes::kPost},
        {"http://elsewhere.example/a", true, "", routes::kBrowser},
        {"www.example/a", false, "", nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.url);
        channels.clear();
        // What the last case presented has to go, or `shown` would find it again.
        if (navigation->presentedViewController())
            navigation->dismissViewController(false);
        ui.settle();
        EXPECT_EQ(KRPostJumpTool::intoAdPageWithUrlStr(test.url, list), test.opens);
        ui.settle();
        EXPECT_EQ(channels, test.channel.empty() ? std::vector<std::string>{} : std::vector{test.channel});
        auto shown = navigation->presentedViewController();
        if (!test.opens) {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        if (test.route) {
            ASSERT_TRUE(shown);
            auto framed = std::dynamic_pointer_cast<ui::NavigationController>(shown);
            // A presented screen may come wrapped in a navigation controller, in which case its
            // first screen is the one to check.
            auto screen = framed ? framed->viewControllers().front() : shown;
            if (std::string(test.route) == routes::kBrowser)
                EXPECT_TRUE(std::dynamic_pointer_cast<KRVUIWebViewController>(screen));
            else
                EXPECT_TRUE(ScreenRouter::isScreen(screen, test.route));
        }
    }
}

TEST_F(JumpAndReportTest, ALoggedOutMemberSeesTheLoginToastAndNoAlert)
{
    auto report = std::make_shared<ReportPost>("51", "300", "1", list);
    // No member has been saved in this test, so `startReport` stops at the toast and never creates
    // its alert.
    report->startReport();
    ui.settle();
    EXPECT_NE(ui.findText("请登录后再举报"), nullptr);
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_EQ(report->alert(), nullptr);
}

TEST_F(JumpAndReportTest, AReasonOfTwoCharactersIsSentAndOneIsRefused)
{
    // This row is what makes the member logged in, and its `phone_uid` is the `uid` the report
    // carries.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    // Serves the first round. The refused reason sends nothing, so the reply is still there for
    // the accepted one; the end of the loop queues another for the second round.
    server().enqueue("lbbs/bbs_act_add", standin::Reply::json({{"ret", 1}, {"msg", "举报成功"}}));
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "delegate answers" : "delegate does not answer");
        list->answers = answers;
        auto report = std::make_shared<ReportPost>("51", "300", "1", list);
        report->startReport();
        ui.settle();
        ASSERT_EQ(alertsOnScreen(), std::vector<std::string>{"请输入举报原因:"});
        // The limit counts characters, not bytes: this single one takes three bytes in UTF-8 and
        // is still refused.
        report->alert()->textFieldAtIndex(0)->setText("广");
        ASSERT_TRUE(ui.tap("确定"));
        ui.settle();
        EXPECT_NE(ui.findText("不得少于2个文字"), nullptr);
        EXPECT_TRUE(alertsOnScreen().empty());
        // Lets pending work finish, so a request sent by mistake would be in the log before it is
        // checked.
        waitUntilIdle();
        EXPECT_TRUE(server().requests("lbbs/bbs_act_add").empty());

        // The same report can be started again after a refusal, and it asks with a new prompt.
        report->startReport();
        ui.settle();
        report->alert()->textFieldAtIndex(0)->setText("广告");
        std::weak_ptr<ReportPost> weak = report;
        ASSERT_TRUE(ui.tap("确定"));
        report.reset(); // the request keeps it until the outcome is shown
        ASSERT_TRUE(pumpUntil([&] { return ui.findText("举报成功") != nullptr; }));
        const auto sent = server().requests("lbbs/bbs_act_add");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("op"), "1");
        EXPECT_EQ(sent[0].param("act_kind"), "1");
        EXPECT_EQ(sent[0].param("reason"), "广告");
        EXPECT_EQ(sent[0].param("post_id"), "51");
        EXPECT_EQ(sent[0].param("owner_uid"), "300");
        EXPECT_EQ(sent[0].param("uid"), "20001");
        // `reported` is not cleared between rounds. The silent round comes first and leaves it
        // empty, so the answering round must end with exactly one entry.
        EXPECT_EQ(list->reported, answers ? std::vector<bool>{true} : std::vector<bool>{});
        waitUntilIdle();
        // Once the request is done nothing may hold the report any longer, neither its alert nor
        // the list.
        EXPECT_TRUE(weak.expired());
        // The next round expects an empty log at first and then exactly one request.
        server().clearRequests();
        server().enqueue("lbbs/bbs_act_add", standin::Reply::json({{"ret", 1}, {"msg", "举报成功"}}));
        // Otherwise the next round could find this round's success toast and stop waiting too
        // early.
        advance(3); // the toast goes
        ui.settle();
    }
}

// A list whose menu part reports: the toasts go to the screen, and no delegate hears the outcome.
TEST_F(JumpAndReportTest, AReportOnAScreenToastsThereAndTellsNoOne)
{
    // The screen is willing to answer, so an empty `reported` at the end comes from `onScreen` and
    // not from the delegate declining.
    list->answers = true;
    auto loggedOut = ReportPost::onScreen("51", "300", "1", list);
    loggedOut->startReport();
    ui.settle();
    EXPECT_NE(ui.findText("请登录后再举报"), nullptr);
    advance(3);
    ui.settle();

    // Saved only now, because the first half needs a logged-out member.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    server().enqueue("lbbs/bbs_act_add", standin::Reply::json({{"ret", 1}, {"msg", "举报成功"}}));
    auto report = ReportPost::onScreen("51", "300", "1", list);
    report->startReport();
    ui.settle();
    ASSERT_TRUE(report->alert());
    report->alert()->textFieldAtIndex(0)->setText("广告");
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("举报成功") != nullptr; }));
    EXPECT_TRUE(list->reported.empty());
}

TEST_F(JumpAndReportTest, CancelSendsNothing)
{
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    auto report = std::make_shared<ReportPost>("51", "300", "1", list);
    report->startReport();
    ui.settle();
    // Four characters would be accepted, so only the cancel button can be the reason that nothing
    // is sent.
    report->alert()->textFieldAtIndex(0)->setText("广告刷屏");
    ASSERT_TRUE(ui.tap("取消"));
    waitUntilIdle();
    EXPECT_TRUE(server().requests("lbbs/bbs_act_add").empty());
    EXPECT_TRUE(alertsOnScreen().empty());
}

} // namespace
