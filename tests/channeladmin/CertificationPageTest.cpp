#include "ChannelAdminFixture.h"

#include "channeladmin/certification/CertificationReplies.h"
#include "channeladmin/certification/KRVOpproveController.h"
#include "channeladmin/certification/KRVOpprovePindaoTableVc.h"
#include "channeladmin/certification/PindaoAfficheCell.h"
#include "channeladmin/create/CreatChannelViewController.h"
#include "channeladmin/public/ChanneladminScreens.h"
#include "models/certification/applyModel.h"
#include "models/channels/Pindao.h"
#include "models/posts/Post.h"
#include "web/routes/ChannelsRoutes.h"
#include "web/routes/ComposerRoutes.h"
#include "web/routes/PostpageRoutes.h"

#include "core/util/HudUtil.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/KRVStaticUtil.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace certification_page_test {

// These strings serve twice: as the key under which a reply is queued, and as the key for looking
// up the requests the screens sent.
constexpr const char* kNotices = "lbbs/bbs_auth_notice_post";
constexpr const char* kApplications = "lbbs/bbs_auth_posts";
constexpr const char* kUserPm = "c/user_pm";
constexpr const char* kTemplate = "lbbs/bbs_kind_post_temp";
constexpr const char* kChannelInfo = "lbbs/get_bbs_info";
constexpr const char* kAuthChannels = "pindao/get_auth_pindao";

struct LoginStandIn : ui::ViewController { };
struct PostingStandIn : ui::ViewController {
    composer::PostingParams params;
};
struct PostStandIn : ui::ViewController {
    postpage::PostPageParams params;
};
struct EditStandIn : ui::ViewController {
    channels::EditChannelParams params;
};

// The uid is passed as JSON, not as a number, so that cases can give it as a number, as text or as
// null. In the expected results below, state 0 is under review, 1 is granted and 2 is refused.
base::Json application(long long postId, const base::Json& uid, int state)
{
    return {{"post_id", postId}, {"subject", "申请"}, {"uid", uid}, {"user_name", "申请人"},
        {"auth_status", state}, {"create_time_i", 1797223500}};
}

// Applications of member 20002 (山风, whom most cases log in as) in these states.
base::Json applications(std::vector<int> states)
{
    // Starting from an explicit array keeps "list" an empty array when no states are given. The
    // order of the states is kept, and it matters to the button's colour.
    base::Json list = base::Json::array();
    long long id = 900100;
    for (int state : states)
        list.push_back(application(id++, 20002, state));
    return {{"ret", 1}, {"list", list}};
}

// Ids run upward from 900012, so the first row's notice has the id 900012, which the test of
// opened rows relies on.
base::Json notices(long count)
{
    base::Json list = base::Json::array();
    for (long i = 0; i < count; ++i)
        list.push_back({{"post_id", 900012 + i}, {"subject", "公告" + std::to_string(i)}});
    return {{"ret", 1}, {"list", list}};
}

class CertificationPageTest : public ChannelAdminTest {
protected:
    void SetUp() override
    {
        // The fixture's SetUp goes first because it builds the window and the navigation
        // controller that the pages are pushed onto.
        ChannelAdminTest::SetUp();
        channeladmin::registerScreens();
        auto& router = ScreenRouter::shared();
        router.registerRoute(
            routes::kLogin, [](const base::Json&) { return std::make_shared<LoginStandIn>(); });
        router.registerRoute(composer::kPostingRoute, [](const composer::PostingParams& params) {
            auto screen = std::make_shared<PostingStandIn>();
            screen->params = params;
            return screen;
        });
        router.registerRoute(postpage::kPostRoute, [](const postpage::PostPageParams& params) {
            auto screen = std::make_shared<PostStandIn>();
            screen->params = params;
            return screen;
        });
        router.registerRoute(channels::kEditChannelRoute, [](const channels::EditChannelParams& params) {
            auto screen = std::make_shared<EditStandIn>();
            screen->params = params;
            return screen;
        });
    }

    // Channel 107's page with its three replies scripted (permission, notices, applications).
    std::shared_ptr<KRVOpprovePindaoTableVc> open(const base::Json& pm, const base::Json& noticeReply,
        const base::Json& applicationReply, const std::string& name = "领队认证")
    {
        // Forgets requests of earlier pages, since the waits below count from one. Without this, a
        // second call in the same test could be satisfied by the first page's requests.
        server().clearRequests();
        server().enqueue(kUserPm, standin::Reply::json(pm));
        server().enqueue(kNotices, standin::Reply::json(noticeReply));
        server().enqueue(kApplications, standin::Reply::json(applicationReply));
        auto screen = ScreenRouter::shared().make(
            routes::kCertificationChannel, {{"kind_id", 107}, {"channel_name", name}, {"k_status", 128}});
        auto page = std::dynamic_pointer_cast<KRVOpprovePindaoTableVc>(screen);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns the page.
        EXPECT_TRUE(page);
        push(page);
        waitForRequests(kApplications, 1);
        waitForRequests(kUserPm, 1);
        // The notices request is not waited for by name; running until idle lets its reply land as
        // well before the page is handed back.
        waitUntilIdle();
        ui.settle();
        return page;
    }

    // The two permission replies used throughout: "pm" -1 leaves the page an applicant's, "pm" 1
    // gives it the manager's controls.
    static base::Json member() { return {{"ret", 1}, {"pm", -1}}; }
    static base::Json manager() { return {{"ret", 1}, {"pm", 1}}; }

    // Gives the screen inside the presented navigation controller. The result is null both when
    // nothing is presented and when the presented screen is not framed in an
    // HNPNavigationController, so the login test looks for its page in its own way.
    std::shared_ptr<ui::ViewController> presented()
    {
        auto framed
            = std::dynamic_pointer_cast<HNPNavigationController>(navigation->presentedViewController());
        return framed ? framed->topViewController() : nullptr;
    }
    // Does nothing but settle when no screen is presented. Loops call it between cases so that the
    // next presented() cannot find the previous case's composer.
    void closePresented()
    {
        if (navigation->presentedViewController())
            navigation->dismissViewController(false);
        ui.settle();
    }
    // Calls the button's action directly instead of sending a touch. It then lets any request
    // finish and moves the clock on by 0.1 s, so that a composer or toast shown after a short
    // delay is there when the test looks.
    void tapMainButton(KRVOpprovePindaoTableVc& page)
    {
        page.issuanceOrApply();
        waitUntilIdle();
        advance(0.1);
        ui.settle();
    }
};

// 领队认证 and 认证官 already hold 认证 and stay as they are. 摄影师 does not, so it gets the localized word
// in front, and an empty name falls back to the localized 认证频道.
TEST_F(CertificationPageTest, TitleComesFromTheChannelName)
{
    // The name is the service's: a name holding its word is the title in every language.
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        QLLocalizable::setUserlanguage(language);
        for (const auto& [name, title] :
            std::vector<std::pair<std::string, std::string>>{{"领队认证", "领队认证"}, {"认证官", "认证官"},
                {"摄影师", localized("认证") + "摄影师"}, {"", localized("认证频道")}}) {
            EXPECT_EQ(certification::titleFor(name), title) << language << " " << name;
        }
    }
    // The loop leaves the language at bo-CN, while the page title below is compared with Chinese
    // text, so Chinese must be set again before the page opens.
    QLLocalizable::setUserlanguage("zh-Hans");
    auto page = open(member(), notices(0), applications({}), "摄影师");
    EXPECT_EQ(page->title(), "认证摄影师");
    // Both lists ask for ten records, and the notices start from index 0 with the channel's id
    // sent as the text "107".
    const auto sent = server().requests(kNotices).front();
    EXPECT_EQ(sent.param("id"), "107");
    EXPECT_EQ(sent.param("index"), "0");
    EXPECT_EQ(sent.param("size"), "10");
    EXPECT_EQ(server().requests(kApplications).front().param("size"), "10");
}

// The hint takes the place of a first notice, for a manager only. With no notices a manager sees
// one row and a member none; with two notices a manager sees just those two rows.
TEST_F(CertificationPageTest, TheHintRowIsAManagersWhileThereAreNoNotices)
{
    struct Case {
        long long storedPm;
        long notices;
        long rows;
        bool hint;
    };
    for (const Case c : {Case{1, 0, 1, true}, Case{-1, 0, 0, false}, Case{1, 2, 2, false}}) {
        // Gives each case its own number in a failure message: 10, -10 and 12.
        SCOPED_TRACE(c.storedPm * 10 + c.notices);
        // Stored before the page opens and in agreement with the reply, so the page has the same
        // permission before and after the reply lands.
        KRVStaticUtil::setStoredUserPm(c.storedPm);
        auto page = open(c.storedPm < 0 ? member() : manager(), notices(c.notices), applications({}));
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), c.rows);
        if (c.rows > 0) {
            auto cell = page->tableView()->cellForRowAtIndexPath({0, 0});
            // The hint is recognised by its cell not being a PindaoAfficheCell, the type used for
            // notices. Its text is then checked to carry the channel's name in the middle: 认证,
            // 领队认证, 的条件.
            const bool isHint = std::dynamic_pointer_cast<PindaoAfficheCell>(cell) == nullptr;
            EXPECT_EQ(isHint, c.hint);
            if (isHint) {
                EXPECT_EQ(cell->textLabel()->text(), "发布公告，说明认证领队认证的条件");
            }
        }
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

// The hint shows whole in every language, with or without the certification's name.
TEST_F(CertificationPageTest, TheHintShowsWholeInEveryLanguage)
{
    KRVStaticUtil::setStoredUserPm(1);
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        for (const char* name : {"", "摄影师"}) {
            SCOPED_TRACE(std::string(language) + " " + name);
            QLLocalizable::setUserlanguage(language);
            auto page = open(manager(), notices(0), applications({}), name);
            auto cell = page->tableView()->cellForRowAtIndexPath({0, 0});
            ASSERT_TRUE(cell);
            // The label needs its final frame before its drawn text can be judged, so layout is
            // forced here.
            cell->layoutIfNeeded();
            const auto drawn = cell->textLabel()->drawnText();
            // Must hold before drawn is dereferenced below; a label that drew nothing would
            // otherwise be read through an empty value.
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            navigation->popToRootViewController(false);
            ui.settle();
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// A notice a little wider than its row was cut at the screen's edge: it shrinks to show whole.
TEST_F(CertificationPageTest, ANoticeShowsWholeOnItsRow)
{
    // The cell is built without a table, so the test sets its frame itself. One cell takes the
    // short subject and then the long one, which also covers a cell being filled a second time.
    auto cell = std::make_shared<PindaoAfficheCell>(ui::TableViewCellStyle::Default, "notice");
    for (const char* subject : {"申请须知", "领队认证条件：两年以上带队经验，持急救证书"}) {
        SCOPED_TRACE(subject);
        afficheModel notice;
        notice.subject = subject;
        cell->setItem(notice);
        // The width has to be set before layout, because whether the text fits depends on it.
        cell->setFrame({0, 0, 375, 42});
        cell->layoutIfNeeded();
        const auto drawn = cell->contentLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut);
    }
}

// Colour and tap are decided separately. The colour follows the first application: in {2, 0} that
// one is refused, so the button stays orange. The tap still finds the 0 behind it and answers with
// the under-review toast instead of the composer. With {2, 2} nothing stands in the way and the
// composer opens.
TEST_F(CertificationPageTest, TheButtonSaysWhatTheMemberMayDo)
{
    struct Case {
        const char* name;
        std::vector<int> states;
        ui::Color colour;
        const char* toast; // "" goes on to the composer
    };
    const ui::Color orange = ui::Color::rgb(235, 131, 60);
    const ui::Color grey = ui::Color::rgb(0xa0, 0xa0, 0xa0);
    const Case cases[] = {
        {"none", {}, orange, ""},
        {"refused then under review", {2, 0}, orange, "您已提交此认证,待审核"},
        {"only refused", {2, 2}, orange, ""},
        {"granted", {1, 2}, grey, "您已获得此认证"},
        {"under review first", {0}, grey, "您已提交此认证,待审核"},
    };
    // Needed before the page opens: the applications belong to 20002, and a member's own
    // applications are the ones that count.
    logInAs("20002", "13900000002");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(member(), notices(1), applications(c.states));
        ASSERT_TRUE(page->opproveBtn());
        EXPECT_EQ(page->opproveBtn()->currentTitle(), "申请认证");
        EXPECT_EQ(page->opproveBtn()->backgroundColor(), c.colour);
        // An edit button that was never made and one that is hidden are equally right for a
        // member.
        EXPECT_TRUE(!page->editBtn() || page->editBtn()->isHidden());
        // A template reply with "ret" 0 brings no text, and the composer is still expected to open
        // without it.
        server().enqueue(kTemplate, standin::Reply::json({{"ret", 0}}));
        tapMainButton(*page);
        // Tests the first character, so an empty string means that no toast is expected.
        if (*c.toast) {
            EXPECT_EQ(toastOver(page->view()), c.toast);
            EXPECT_FALSE(presented());
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<PostingStandIn>(presented()));
            closePresented();
        }
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

// The list may hold other members' applications, which are shown but do not count. In the first
// case 20007's state 0 is skipped and the member's own state 2 decides, so the button is orange
// and the composer opens. The id matches as the number 20002 or the text "20002", while "20002x",
// " 20002", 200020 and null do not.
TEST_F(CertificationPageTest, OnlyTheMembersOwnApplicationsDecideTheButton)
{
    struct Case {
        const char* name;
        base::Json list;
        bool grey;
        const char* toast; // "" goes on to the composer
    };
    const Case cases[] = {
        {"another member's under review, own refused",
            base::Json::array({application(1, 20007, 0), application(2, 20002, 2)}), false, ""},
        {"only another member's, granted", base::Json::array({application(1, 20007, 1)}), false, ""},
        {"others refused, own under review",
            base::Json::array({application(1, 20007, 2), application(2, "20002", 0)}), true,
            "您已提交此认证,待审核"},
        {"own granted, id as text", base::Json::array({application(1, "20002", 1)}), true, "您已获得此认证"},
        {"ids that only look like the member's",
            base::Json::array({application(1, "20002x", 0), application(2, " 20002", 1),
                application(3, 200020, 0), application(4, nullptr, 0)}),
            false, ""},
    };
    logInAs("20002", "13900000002");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(member(), notices(1), {{"ret", 1}, {"list", c.list}});
        EXPECT_EQ(page->opproveArray().size(), c.list.size()) << "the list shows them all";
        EXPECT_EQ(page->opproveBtn()->backgroundColor(),
            c.grey ? ui::Color::rgb(0xa0, 0xa0, 0xa0) : ui::Color::rgb(235, 131, 60));
        server().enqueue(kTemplate, standin::Reply::json({{"ret", 0}}));
        tapMainButton(*page);
        if (*c.toast) {
            EXPECT_EQ(toastOver(page->view()), c.toast);
            EXPECT_FALSE(presented());
        } else {
            // Where the composer is due there must be no toast either, so another member's
            // application cannot bring up a message on the way.
            EXPECT_EQ(toastOver(page->view()), "");
            EXPECT_TRUE(std::dynamic_pointer_cast<PostingStandIn>(presented()));
            closePresented();
        }
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

// Nobody logs in here. The tap must lead to the login page before anything else, so no template is
// requested.
TEST_F(CertificationPageTest, AVisitorGetsTheLoginPageWhateverTheListsHold)
{
    auto page
        = open(member(), notices(0), {{"ret", 1}, {"list", base::Json::array({application(1, 20007, 0)})}});
    EXPECT_EQ(page->opproveBtn()->backgroundColor(), ui::Color::rgb(235, 131, 60)) << "a visitor made none";
    tapMainButton(*page);
    // The login page may be presented bare or inside a navigation controller. The expression takes
    // the top screen in the second case and the presented screen itself in the first.
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginStandIn>(
        std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController())
            ? std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController())
                  ->topViewController()
            : navigation->presentedViewController()));
    EXPECT_TRUE(server().requests(kTemplate).empty());
}

TEST_F(CertificationPageTest, TheComposerOpensOnTheTemplateOrTheDraft)
{
    logInAs("20002", "13900000002");
    // A saved draft: the template is never asked for.
    base::UserDefaults::standard().setInteger("arraycount", 3);
    // The single refused application leaves the member free to apply, so the tap reaches the
    // composer.
    auto page = open(member(), notices(1), applications({2}));
    tapMainButton(*page);
    EXPECT_TRUE(server().requests(kTemplate).empty());
    auto posting = std::dynamic_pointer_cast<PostingStandIn>(presented());
    ASSERT_TRUE(posting);
    // The composer's title is a label placed in the navigation item's title view, so it is read
    // there and not from title().
    auto title = std::dynamic_pointer_cast<ui::Label>(posting->navigationItem().titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "0申请成为领队认证") << "the member's stored name, then the channel";
    ASSERT_TRUE(posting->params.channel);
    // The page was opened with kind_id as a number; the channel handed to the composer carries it
    // as text, and the status stays a number.
    EXPECT_EQ(posting->params.channel->pindaoId, "107");
    EXPECT_EQ(posting->params.channel->statusValue, 128);
    closePresented();
    // Clears the draft count so that the cases below ask for the template. The same page serves
    // them all, so the count is read at each tap and not once at opening.
    base::UserDefaults::standard().setInteger("arraycount", 0);

    struct Case {
        const char* name;
        base::Json reply;
        std::string content;
    };
    // An audio template adds a line to the text made from its id and length: "xid" 12 and "xlen" 5
    // give [yy:12:5]. With a length of 0 the mark is left out and the text stays as it came.
    const Case cases[] = {
        {"audio", {{"ret", 1}, {"content", "带队年限："}, {"xkind", "audio"}, {"xid", 12}, {"xlen", 5}},
            "带队年限：\n[yy:12:5]\n"},
        {"no length", {{"ret", 1}, {"content", "带队年限："}, {"xkind", "audio"}, {"xid", 12}, {"xlen", 0}},
            "带队年限："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kTemplate, standin::Reply::json(c.reply));
        tapMainButton(*page);
        // Requests pile up over the cases, so the last one is the current case's.
        EXPECT_EQ(server().requests(kTemplate).back().param("kind_id"), "107");
        auto composer = std::dynamic_pointer_cast<PostingStandIn>(presented());
        ASSERT_TRUE(composer);
        ASSERT_TRUE(composer->params.subject);
        EXPECT_EQ(composer->params.subject->content, c.content);
        closePresented();
    }
}

// Walks a manager through the edit button, with a failed and a good channel record, then a second
// page whose permission reply fails, and last the main button. The steps share one navigation
// stack, so each screen is popped before the next step.
TEST_F(CertificationPageTest, AManagerPublishesNoticesAndEditsTheChannel)
{
    logInAs("20001", "13800000000");
    KRVStaticUtil::setStoredUserPm(1);
    // The list holds an application under review, which would grey an applicant's button; a
    // manager's stays orange and reads 发布公告.
    auto page = open(manager(), notices(2), applications({0}));
    EXPECT_EQ(page->opproveBtn()->currentTitle(), "发布公告");
    EXPECT_EQ(page->opproveBtn()->backgroundColor(), ui::Color::rgb(235, 131, 60));
    ASSERT_TRUE(page->editBtn());
    EXPECT_FALSE(page->editBtn()->isHidden());

    // A failed channel record opens no editor.
    server().enqueue(kChannelInfo, standin::Reply::json({{"ret", 0}, {"msg", "频道不存在"}}));
    page->editPindao(*page->editBtn());
    waitForRequests(kChannelInfo, 1);
    // This toast is looked for over the navigation controller's view, unlike the button's toasts,
    // which lie over the page's own view.
    EXPECT_EQ(toastOverNavigation(), "失败：频道不存在");
    EXPECT_EQ(navigation->topViewController(), page);
    // After a failure the button must take touches again, or the manager could not retry.
    EXPECT_TRUE(page->editBtn()->isUserInteractionEnabled());

    server().enqueue(kChannelInfo, standin::Reply::json({{"ret", 1}, {"id", 107}, {"kind", "领队认证"}}));
    page->editPindao(*page->editBtn());
    // Two, because the failed attempt's request is still counted. After clearRequests() further
    // down the count starts again from one.
    waitForRequests(kChannelInfo, 2);
    auto editor = std::dynamic_pointer_cast<EditStandIn>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->params.mode, 2);
    EXPECT_EQ(editor->params.pindao->pindaoId, "107");
    navigation->popViewController(false);
    ui.settle();

    // The button the stored permission showed before the reply opens the editor too.
    navigation->popToRootViewController(false);
    ui.settle();
    server().clearRequests();
    // These replies are queued by hand because the page is built here without a channel name and
    // with kind_id as text, which open() does not do.
    server().enqueue(kNotices, standin::Reply::json(notices(0)));
    server().enqueue(kApplications, standin::Reply::json(applications({})));
    server().enqueue(kUserPm, standin::Reply::json({{"ret", 0}}));
    auto second = std::dynamic_pointer_cast<KRVOpprovePindaoTableVc>(
        ScreenRouter::shared().make(routes::kCertificationChannel, {{"kind_id", "107"}}));
    push(second);
    waitForRequests(kUserPm, 1);
    // The refused reply does not withdraw the edit button that the stored permission had already
    // brought up.
    ASSERT_TRUE(second->editBtn());
    EXPECT_FALSE(second->editBtn()->isHidden());
    // The record has no "kind" this time; "ret" 1 with an id is enough to open the editor.
    server().enqueue(kChannelInfo, standin::Reply::json({{"ret", 1}, {"id", 107}}));
    second->editPindao(*second->editBtn());
    waitForRequests(kChannelInfo, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<EditStandIn>(navigation->topViewController()));

    // The manager's button writes a notice.
    navigation->popViewController(false);
    ui.settle();
    server().enqueue(kTemplate, standin::Reply::json({{"ret", 0}}));
    tapMainButton(*second);
    auto composer = std::dynamic_pointer_cast<PostingStandIn>(presented());
    ASSERT_TRUE(composer);
    auto title = std::dynamic_pointer_cast<ui::Label>(composer->navigationItem().titleView());
    ASSERT_TRUE(title);
    // The manager's composer is titled as a notice, with no applicant's name in it.
    EXPECT_EQ(title->text(), "发布公告");
}

// With no manager's permission stored, the page must look like an applicant's until a successful
// reply with a usable "pm" arrives. This holds while the reply is pending, when it is refused or
// lost, and when its value is missing, null or not a number.
TEST_F(CertificationPageTest, NoUsablePermissionGrantsNoManagerControls)
{
    logInAs("20002", "13900000002");
    // Unlike open(), this neither queues replies nor waits, because the first part keeps one reply
    // back and must choose what to wait for.
    auto opened = [&]() {
        auto page = std::dynamic_pointer_cast<KRVOpprovePindaoTableVc>(
            ScreenRouter::shared().make(routes::kCertificationChannel,
                {{"kind_id", 107}, {"channel_name", "领队认证"}, {"k_status", 128}}));
        EXPECT_TRUE(page);
        push(page);
        return page;
    };
    auto expectApplicant = [&](KRVOpprovePindaoTableVc& page) {
        ASSERT_TRUE(page.opproveBtn());
        EXPECT_EQ(page.opproveBtn()->currentTitle(), "申请认证");
        EXPECT_TRUE(!page.editBtn() || page.editBtn()->isHidden());
        EXPECT_EQ(page.tableView()->numberOfRowsInSection(0), 0) << "no hint row";
    };

    // While the permission reply is on its way.
    server().clearRequests();
    // The server keeps this reply until release(), which freezes the page between its lists
    // arriving and its permission arriving.
    auto held = server().hold(kUserPm, standin::Reply::json(manager()));
    server().enqueue(kNotices, standin::Reply::json(notices(0)));
    server().enqueue(kApplications, standin::Reply::json(applications({})));
    auto page = opened();
    // Waits for the applications request and for the header to stop refreshing, not for the
    // permission, which is still held.
    ASSERT_TRUE(pumpUntil(
        [&] { return !server().requests(kApplications).empty() && !page->header()->isRefreshing(); }));
    ui.settle();
    expectApplicant(*page);
    // A manager's reply still makes the page a manager's.
    held->release();
    // The reply is free now; this wait lets it land before the controls are read again.
    waitForRequests(kUserPm, 1);
    EXPECT_EQ(page->opproveBtn()->currentTitle(), "发布公告");
    ASSERT_TRUE(page->editBtn());
    EXPECT_FALSE(page->editBtn()->isHidden());
    navigation->popToRootViewController(false);
    ui.settle();

    // A failed reply, or one without a usable value.
    const struct {
        // The refused reply carries a "pm" of "1" on purpose: with "ret" 0 the value must not be
        // used.
        const char* name;
        standin::Reply reply;
    } cases[] = {
        {"refused", standin::Reply::json({{"ret", 0}, {"pm", "1"}})},
        {"lost", standin::Reply::dropped()},
        {"no pm", standin::Reply::json({{"ret", 1}})},
        {"null pm", standin::Reply::json({{"ret", 1}, {"pm", nullptr}})},
        {"words", standin::Reply::json({{"ret", 1}, {"pm", "管理员"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().enqueue(kUserPm, c.reply);
        server().enqueue(kNotices, standin::Reply::json(notices(0)));
        server().enqueue(kApplications, standin::Reply::json(applications({})));
        // The page above became a manager's through its reply. That must not carry over to pages
        // opened later, so these start as an applicant's.
        auto failed = opened();
        waitForRequests(kApplications, 1);
        waitForRequests(kUserPm, 1);
        expectApplicant(*failed);
        // The button applies: the composer is the member's application, not a notice.
        server().enqueue(kTemplate, standin::Reply::json({{"ret", 0}}));
        tapMainButton(*failed);
        auto composer = std::dynamic_pointer_cast<PostingStandIn>(presented());
        ASSERT_TRUE(composer);
        auto title = std::dynamic_pointer_cast<ui::Label>(composer->navigationItem().titleView());
        ASSERT_TRUE(title);
        // A search and not a comparison, because the member's name stands before the phrase.
        EXPECT_NE(title->text().find("申请成为"), std::string::npos) << title->text();
        closePresented();
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

// The page is built directly and its reply handlers are called by hand, which fixes the order
// exactly. The granted application must give the grey applicant's button whether the permission
// comes first or last.
TEST_F(CertificationPageTest, RepliesInEitherOrderGiveTheSameButton)
{
    logInAs("20002", "13900000002");
    for (const bool permissionFirst : {true, false}) {
        SCOPED_TRACE(permissionFirst);
        auto page
            = std::make_shared<KRVOpprovePindaoTableVc>(KRVOpprovePindaoTableVc::Params{"107", "领队认证"});
        push(page);
        // Lets the page's own requests finish first, so that none of their replies lands after the
        // ones given by hand.
        waitUntilIdle();
        // Turns the JSON into the typed reply that handlePermissionReply() takes; the list
        // handlers take the JSON as it is.
        const auto pm = ActionRequest::read<FetchUserPm>(member());
        if (permissionFirst)
            page->handlePermissionReply(pm);
        page->handleNoticesReply(notices(1));
        page->handleApplicationsReply(applications({1}));
        if (!permissionFirst)
            page->handlePermissionReply(pm);
        ui.settle();
        EXPECT_EQ(page->opproveBtn()->currentTitle(), "申请认证");
        EXPECT_EQ(page->opproveBtn()->backgroundColor(), ui::Color::rgb(0xa0, 0xa0, 0xa0));
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

// Section 0 holds the notices and section 1 the applications. Both open the same post page, and
// the "affiche" flag tells them apart there. An application also brings its record along, with its
// state. Its id, 3000000001, is more than a signed 32-bit integer can hold.
TEST_F(CertificationPageTest, RowsOpenThePostPageWithTheirRecord)
{
    auto page = open(member(), notices(1),
        {{"ret", 1}, {"list", {{{"post_id", "3000000001"}, {"auth_status", 2}, {"user_name", "山风"}}}}});
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    ui.settle();
    auto notice = std::dynamic_pointer_cast<PostStandIn>(navigation->topViewController());
    ASSERT_TRUE(notice);
    EXPECT_EQ(base::stringValue(notice->params.parameters, "post_id"), "900012");
    EXPECT_TRUE(base::boolValue(notice->params.parameters, "affiche"));
    EXPECT_TRUE(base::boolValue(notice->params.parameters, "opprove_channel"));
    navigation->popViewController(false);
    ui.settle();

    page->didSelectRowAtIndexPath(*page->tableView(), {1, 0});
    ui.settle();
    auto application = std::dynamic_pointer_cast<PostStandIn>(navigation->topViewController());
    ASSERT_TRUE(application);
    EXPECT_EQ(base::stringValue(application->params.parameters, "post_id"), "3000000001")
        << "ids past 2^31 go whole";
    EXPECT_FALSE(base::boolValue(application->params.parameters, "affiche"));
    ASSERT_TRUE(application->params.opproveModel);
    EXPECT_EQ(base::intValue(application->params.opproveModel->auth_status), 2);
}

// Only a successful reply may replace rows. A "ret" of 0 keeps them without an alert, even when a
// "msg" comes with it; a reply with no "ret" keeps them too, but shows its "msg" followed by a
// colon.
TEST_F(CertificationPageTest, ListRepliesKeepOrReplaceTheRows)
{
    logInAs("20002", "13900000002");
    auto page = open(member(), notices(2), applications({2, 0}));
    ASSERT_EQ(page->afficheArray().size(), 2u);
    ASSERT_EQ(page->opproveArray().size(), 2u);
    // "ret" 0 keeps the rows and ends the header.
    page->header()->beginRefreshing();
    // The header was set refreshing by hand, so these two refused replies are what must end it.
    page->handleNoticesReply({{"ret", 0}, {"msg", "busy"}});
    page->handleApplicationsReply({{"ret", 0}});
    EXPECT_FALSE(page->header()->isRefreshing());
    EXPECT_EQ(page->afficheArray().size(), 2u);
    EXPECT_EQ(page->opproveArray().size(), 2u);
    EXPECT_TRUE(alertsOnScreen().empty());
    // No "ret" at all: its "msg" as an alert, rows kept.
    page->handleApplicationsReply({{"msg", "系统维护"}});
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"系统维护:"});
    EXPECT_EQ(page->opproveArray().size(), 2u);
    // Replies of the wrong shape: null, an array, a number for the list, and a list holding a
    // number, a null and an object as id. No row count is expected; the page only has to take them
    // and still build a cell for each row it reports.
    for (const base::Json& hostile :
        {base::Json(), base::Json::array(), base::Json({{"ret", 1}, {"list", 5}}),
            base::Json({{"ret", "x"}, {"list", {1, nullptr, {{"post_id", {{"a", 1}}}}}}})}) {
        page->handleNoticesReply(hostile);
        page->handleApplicationsReply(hostile);
        ui.settle();
        for (long section = 0; section < 2; ++section)
            for (long row = 0; row < page->tableView()->numberOfRowsInSection(section); ++row)
                page->tableView()->cellForRowAtIndexPath({section, row});
    }
}

// ---- The management list ----

class CertificationManageTest : public CertificationPageTest {
protected:
    // Opens the management list under a given title with one scripted reply. As in open(), the
    // requests are cleared first so that the wait counts this list's own.
    std::shared_ptr<KRVOpproveController> openList(const std::string& title, const base::Json& reply)
    {
        server().clearRequests();
        server().enqueue(kAuthChannels, standin::Reply::json(reply));
        auto list = std::dynamic_pointer_cast<KRVOpproveController>(
            ScreenRouter::shared().make(routes::kCertificationManage, {{"title", title}}));
        EXPECT_TRUE(list);
        push(list);
        waitForRequests(kAuthChannels, 1);
        return list;
    }
    static base::Json channels()
    {
        return {{"ret", 1},
            {"list",
                {{{"kind_id", 107}, {"bbs_kind", "领队认证"}, {"k_status", 128}},
                    {{"kind_id", 225}, {"bbs_kind", "摄影师"}, {"k_status", 128}}}}};
    }
};

// Under 我要认证 there is no button on the right; under 认证管理 there is one, in each language. The
// titles stay Chinese throughout while the button's caption is translated.
TEST_F(CertificationManageTest, CreatingIsOfferedOnlyUnderItsTitleInEveryLanguage)
{
    // The title is the me tab's caption as it stands; the button reads the language's words.
    std::shared_ptr<ui::Button> button;
    for (const char* language : {"en", "bo-CN", "zh-Hans"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // Popping at the start of a turn, not at its end, leaves the last turn's management list
        // on the stack, so its button can still be tapped after the loop.
        navigation->popToRootViewController(false);
        ui.settle();
        auto other = openList("我要认证", channels());
        EXPECT_FALSE(other->navigationItem().rightBarButtonItem());
        navigation->popToRootViewController(false);
        ui.settle();

        auto manage = openList("认证管理", channels());
        auto item = manage->navigationItem().rightBarButtonItem();
        ASSERT_TRUE(item);
        button = std::dynamic_pointer_cast<ui::Button>(item->customView);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentTitle(), localized("创建认证"));
    }
    // Sends the touch through the control, so the button's own wiring is tested along with the
    // action.
    button->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    auto picker = std::dynamic_pointer_cast<CreatChannelViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->bgView()) << "the cards open a moment later";
    advance(0.1);
    ui.settle();
    ASSERT_TRUE(picker->bgView());
    ASSERT_FALSE(picker->cardsForTesting().empty());
    // The last openList() cleared the earlier requests, so the front one is that list's first
    // request.
    const auto sent = server().requests(kAuthChannels).front();
    EXPECT_EQ(sent.param("index"), "0");
    EXPECT_EQ(sent.param("size"), "10");
}

// The same row is tapped twice, before and after logging in. The first tap presents the login page
// and the second pushes the channel's page with the id, name and status of the second record.
TEST_F(CertificationManageTest, RowsOpenTheirChannelOrTheLogin)
{
    auto list = openList("认证管理", channels());
    ASSERT_EQ(list->dataArray().size(), 2u);
    EXPECT_EQ(list->tableView()->separatorStyle, ui::TableViewCellSeparatorStyle::SingleLine);
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 1});
    ui.settle();
    EXPECT_TRUE(navigation->presentedViewController()) << "a visitor gets the login page";
    // The login page has to go before the second tap, which is judged by the top of the navigation
    // stack.
    closePresented();

    logInAs("20001", "13800000000");
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 1});
    ui.settle();
    auto page = std::dynamic_pointer_cast<KRVOpprovePindaoTableVc>(navigation->topViewController());
    ASSERT_TRUE(page);
    // The record's numeric id 225 reaches the page as text.
    EXPECT_EQ(page->kind_id(), "225");
    EXPECT_EQ(page->channelName(), "摄影师");
    EXPECT_EQ(page->k_status(), 128);
    EXPECT_EQ(page->title(), "认证摄影师");
}

// Replies are handed to the list directly. The first one has "ret" 0 and an empty list: the rows
// stay, so the list in a refused reply is not taken over. Only the last, with "ret" 1, empties the
// rows, and the separators go with them.
TEST_F(CertificationManageTest, AnEmptyListHasNoSeparatorsAndRefusalsKeepTheRows)
{
    auto list = openList("认证管理", channels());
    list->handleListReply(0, {{"ret", 0}, {"list", base::Json::array()}});
    EXPECT_EQ(list->dataArray().size(), 2u);
    list->handleListReply(0, {{"msg", "稍后再试"}});
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"稍后再试:"});
    EXPECT_EQ(list->dataArray().size(), 2u);
    list->handleListReply(0, {{"ret", 1}, {"list", base::Json::array()}});
    EXPECT_TRUE(list->dataArray().empty());
    EXPECT_EQ(list->tableView()->separatorStyle, ui::TableViewCellSeparatorStyle::None);
    EXPECT_FALSE(list->header()->isRefreshing());
}

} // namespace certification_page_test
