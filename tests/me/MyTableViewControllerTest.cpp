/*
 * Drives the me tab from login to logout against a scripted server, and checks its rows, header,
 * buttons and the screens it opens. MeTabTest replaces the target screens with stubs that log each
 * route and its parameters, logIn() writes a member straight into the store, and open() shows the
 * tab and waits for its first refreshes. Tests then either feed replies to the controller directly
 * or queue them on the server. A member test calls logIn() before open(), because the tab reads
 * the stored session as it appears.
 */
#include "me/MeActions.h"
#include "me/public/MeScreens.h"
#include "me/tab/MyTableViewCell.h"
#include "me/tab/MyTableViewController.h"
#include "me/tab/MyTableViewHeadCell.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"

#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "uikit/screens/ScreenRouter.h"
#include "uikit/screens/TRMGradeIntroViewController.h"
#include "uikit/support/KRVStaticUtil.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/app/NotifyNames.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "kits/Analytics.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace velmora::test;
using standin::Reply;

namespace me_tab_test {

// Builds a successful user info reply. A null pm leaves the key out altogether, which is how the
// permission test gets a reply without one.
base::Json userInfo(base::Json pm, base::Json groups = base::Json::array())
{
    base::Json reply = {{"ret", 1}, {"name", "林小溪"}, {"img_id", "7001"}, {"phone", "13800000000"},
        {"user_level", 8}, {"user_exp", "1280/2000"}, {"verified", 1}, {"user_group", std::move(groups)}};
    if (!pm.is_null())
        reply["pm"] = std::move(pm);
    return reply;
}

class MeTabTest : public ServiceTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first. The stubs are registered after the module's own screens,
        // and the settings and grade pages get none, so those two open for real.
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        me::registerScreens();
        auto record = [this](const char* name) {
            // The stub captures the fixture and the name pointer, not a copy of the text. The
            // names are constants or literals, so the pointer stays valid.
            ScreenRouter::shared().registerRoute(name, [this, name](const base::Json& parameters) {
                opened.push_back(name);
                openedWith.push_back(parameters);
                return std::make_shared<ui::ViewController>();
            });
        };
        for (const char* name :
            {routes::kLogin, routes::kMyProfile, routes::kPersonageVisitors, routes::kPersonageTopics,
                routes::kFeed, routes::kMyDynamics, routes::kAttachments, routes::kFriends,
                routes::kNearbyUsers, routes::kMessageCentre, "KRVOpproveController", routes::kCardPackage})
            record(name);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // Stores the session without any server exchange, so a test can also use it to come back as
    // the same member after a logout. The uid 20001 and the name are what later checks expect
    // where no reply supplies them.
    void logIn()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"},
            {"user_name", "林小溪"}, {"img_id", "7001"}, {"session_id", "s1"}, {"verified", "0"}}));
    }
    // Opens the tab with these answers to its first refresh (a dropped reply when none).
    void open(Reply info = Reply::dropped(), Reply pm = Reply::dropped())
    {
        // Opening the tab refreshes more than once, and the wait below expects at least three user
        // info requests. Each of them needs the same answer, or a later refresh would overwrite
        // the state that the test asked for.
        for (int i = 0; i < 3; ++i) {
            server().enqueue("c/get_user_info", info);
            server().enqueue("c/user_pm", pm);
        }
        tab = std::make_shared<MyTableViewController>();
        navigation = std::make_shared<ui::NavigationController>(tab);
        window->setRootViewController(navigation);
        ui.settle();
        ASSERT_TRUE(pumpUntil([&] { return server().requests("c/get_user_info").size() >= 3; }));
        // Seeing the third request does not mean its reply has been applied. Waiting for idle and
        // settling once more makes sure the rows are final before a test reads them.
        waitUntilIdle();
        ui.settle();
    }
    // Asks the table again on each call, because a reload may hand out another cell. The result is
    // null when the row has another class, so tests assert it before use.
    std::shared_ptr<MyTableViewHeadCell> header()
    {
        return std::dynamic_pointer_cast<MyTableViewHeadCell>(
            tab->tableView()->cellForRowAtIndexPath({0, 0}));
    }
    // Both helpers call the controller's table methods directly, so no touch or scroll position is
    // involved.
    long rows(long section) { return tab->numberOfRowsInSection(*tab->tableView(), section); }
    void select(long section, long row) { tab->didSelectRowAtIndexPath(*tab->tableView(), {section, row}); }

    // These two lists grow together: openedWith holds the parameters of the route at the same
    // index in opened.
    std::vector<std::string> opened;
    std::vector<base::Json> openedWith;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MyTableViewController> tab;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

TEST_F(MeTabTest, AVisitorMeetsTheLoginPageBehindEveryGatedEntry)
{
    open();
    EXPECT_EQ(rows(0), 2);
    ASSERT_TRUE(header());
    EXPECT_EQ(header()->nameLabel()->text(), "点击登录");
    EXPECT_TRUE(header()->UIDLabel()->isHidden());
    EXPECT_FALSE(tab->loginBtn()->isSelected());
    EXPECT_EQ(tab->loginBtn()->currentTitle(), "登录账号");

    // Section and row of the entries that need a member. The header itself is one of them, at {0,
    // 0}.
    const std::pair<long, long> gated[] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}};
    for (auto [section, row] : gated) {
        opened.clear();
        select(section, row);
        ui.settle();
        EXPECT_EQ(opened, (std::vector<std::string>{routes::kLogin})) << section << "," << row;
        // The login page is not pushed on this tab's stack; only the root remains.
        EXPECT_EQ(navigation->viewControllers().size(), 1U) << section << "," << row;
    }
    auto wallet
        = std::dynamic_pointer_cast<MyTableViewMessageCell>(tab->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(wallet);
    opened.clear();
    wallet->myDynamicButton()->sendActionsForControlEvents(ui::TouchUpInside);
    wallet->myTalkButton()->sendActionsForControlEvents(ui::TouchUpInside);
    tab->opproveButton()->sendActionsForControlEvents(ui::TouchUpInside);
    tab->clickedLoginBtn();
    HNPMsgLeftTopBtn::of(*tab)->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    // Five triggers were fired since the list was cleared: two wallet buttons, the certification
    // button, the login button and the message button. Each must ask for the login page exactly
    // once.
    EXPECT_EQ(opened, std::vector<std::string>(5, routes::kLogin));

    // Files and settings need no member.
    opened.clear();
    select(3, 1);
    ui.settle();
    EXPECT_EQ(opened, (std::vector<std::string>{routes::kAttachments}));
    EXPECT_TRUE(base::boolValue(openedWith.back(), "push_from_my_tab_vc"));
    // Going back to the root first makes the depth of 2 below mean root plus settings. Settings
    // has no stub, so its arrival is read from the stack rather than from opened.
    navigation->popToRootViewController(false);
    select(3, 2);
    ui.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2U) << "the settings page";
}

// Two replies decide together. A pm of 0, as string or number, gives the management row and
// authority 1. A kind id of 0 also gives authority 1 but no row: with pm "-1", adding it changes
// the authority from -1 to 1 and the caption from 我要认证 to 认证管理, while the row count stays 2. When
// pm is missing, even kind id 0 grants nothing.
TEST_F(MeTabTest, PermissionDecidesTheManagementRowAuthorityAndCaption)
{
    logIn();
    open();
    struct Case {
        base::Json pm;
        base::Json kindIds;
        bool managementRow;
        int authority;
        const char* caption;
    };
    const base::Json kindZero = base::Json::array({{{"kind_id", 0}}});
    const base::Json kindSome = base::Json::array({{{"kind_id", 101}}});
    const Case cases[] = {
        {"0", kindSome, true, 1, "认证管理"},
        {0, kindSome, true, 1, "认证管理"},
        {"-1", kindSome, false, -1, "我要认证"},
        {"-1", kindZero, false, 1, "认证管理"},
        {"1", kindSome, false, -1, "认证管理"},
        {"2", kindSome, false, -1, "认证管理"},
        {"2", kindZero, false, 1, "认证管理"},
        // A reply without a usable "pm" is no site manager.
        {nullptr, kindZero, false, -1, "我要认证"},
        {"abc", kindSome, false, -1, "我要认证"},
    };
    // One tab runs through all the cases, so each must also undo what the one before it left, such
    // as the management row after the second case.
    for (const auto& c : cases) {
        // This reply says pm "1" in each case, so the differences between cases come from the kind
        // ids here and from the pm in the user info that follows.
        tab->handlePermissionReply(
            ActionRequest::read<meactions::FetchRoleChannels>({{"ret", 1}, {"pm", "1"}, {"kind_ids", c.kindIds}}));
        tab->handleUserInfoReply(ActionRequest::read<meactions::FetchUserInfo>(userInfo(c.pm)));
        ui.settle();
        EXPECT_EQ(rows(0), c.managementRow ? 3 : 2) << c.pm.dump();
        EXPECT_EQ(tab->heightForHeaderInSection(*tab->tableView(), 1), c.managementRow ? 8 : 4)
            << c.pm.dump();
        EXPECT_EQ(header()->authorLabel()->authority(), c.authority) << c.pm.dump() << c.kindIds.dump();
        EXPECT_EQ(tab->opproveButton()->currentTitle(), c.caption) << c.pm.dump() << c.kindIds.dump();
    }
    // The last case ended without the management row. It has to be brought back before the cell at
    // index 2 can be read, and before logout has something to remove.
    tab->handleUserInfoReply(ActionRequest::read<meactions::FetchUserInfo>(userInfo("0")));
    ui.settle();
    auto management
        = std::dynamic_pointer_cast<MyTableViewCell>(tab->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(management);
    EXPECT_EQ(management->textLabel()->text(), "管理后台");

    // A logout and a new login: nothing reads as the operator's until a reply says so.
    tab->logout();
    logIn();
    // No reply is fed in after the new login, so the count shows what the stored session alone
    // grants: header and wallet, two rows.
    tab->viewWillAppear(false);
    EXPECT_EQ(rows(0), 2);
}

// The certification button sits inside the bar's right edge whatever its caption's width, and shows
// its caption whole.
TEST_F(MeTabTest, TheCertificationButtonStaysInsideTheBar)
{
    logIn();
    open();
    const double width = window->bounds().width();
    // Going from one caption to the other and back checks that the button is measured again on
    // each change, not only the first time.
    for (const base::Json& pm : {base::Json("-1"), base::Json("0"), base::Json("-1")}) {
        tab->handleUserInfoReply(ActionRequest::read<meactions::FetchUserInfo>(userInfo(pm)));
        ui.settle();
        auto button = tab->opproveButton();
        ASSERT_TRUE(button->window());
        // The button's own bounds start at its own origin. They are converted before being
        // compared with the window's width.
        const ui::Rect shown = button->convertRectTo(button->bounds(), nullptr);
        EXPECT_GE(shown.x(), width / 2) << pm.dump();
        EXPECT_LE(shown.maxX(), width - 8) << pm.dump();
        // Looks at the text as it was drawn, since the title property would be complete even if
        // the label cut it.
        const auto drawn = button->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, button->currentTitle());
        EXPECT_FALSE(drawn->cut);
    }
}

TEST_F(MeTabTest, TheWalletButtonCountsAndPushesTheCardPackage)
{
    logIn();
    open();
    auto wallet
        = std::dynamic_pointer_cast<MyTableViewMessageCell>(tab->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(wallet);
    // Opening the tab may already have logged events of this name, so the test compares with the
    // count taken just before the tap.
    const size_t before = kits::Analytics::shared().count(kits::Analytics::Kind::Event, "click_event");
    opened.clear();
    wallet->myDynamicButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    EXPECT_EQ(opened, (std::vector<std::string>{routes::kCardPackage}));
    EXPECT_EQ(navigation->viewControllers().size(), 2U) << "pushed on the me tab's stack";
    EXPECT_EQ(kits::Analytics::shared().count(kits::Analytics::Kind::Event, "click_event"), before + 1);
    std::string last;
    // Runs through all records and keeps the last match, which is the event from this tap.
    for (const auto& record : kits::Analytics::shared().records())
        if (record.kind == kits::Analytics::Kind::Event && record.name == "click_event")
            last = base::stringValue(record.attributes, "name");
    EXPECT_EQ(last, "ME_WALLET");
}

TEST_F(MeTabTest, TheGradePageGetsTheExperienceBeforeTheSlash)
{
    logIn();
    open();
    // The part before the slash is the current experience. "1280/2000" gives 1280, "450" without a
    // slash counts whole, and an empty text or an empty first part, as in "/9", gives 0.
    for (const auto& [exp, current] : std::vector<std::pair<std::string, long long>>{
             {"1280/2000", 1280}, {"450", 450}, {"", 0}, {"/9", 0}}) {
        base::Json reply = userInfo("1");
        reply["user_exp"] = exp;
        tab->handleUserInfoReply(ActionRequest::read<meactions::FetchUserInfo>(reply));
        tab->showGrade();
        ui.settle();
        auto grade = std::dynamic_pointer_cast<TRMGradeIntroViewController>(navigation->topViewController());
        ASSERT_TRUE(grade) << exp;
        EXPECT_EQ(grade->member().currentExp, current) << exp;
        EXPECT_EQ(grade->member().grade, 8);
        // The reply carries no uid; the value comes from the stored session. The grade, in
        // contrast, is the reply's user_level.
        EXPECT_EQ(grade->member().UID, 20001);
        // Without this the next round could find the previous grade page on top and read its old
        // values.
        navigation->popToRootViewController(false);
        ui.settle();
    }
}

// The header shown again after a logout keeps nothing of the member: no id, grade, badge or tags.
TEST_F(MeTabTest, AReusedHeaderShowsOnlyItsNewMember)
{
    MyTableViewHeadCell cell;
    cell.setFrame({0, 0, 375, 80});
    // Fills every optional part first, so that the second configure has something to remove.
    cell.configure({7001, "林小溪", 20001, true, "10/100", 3, 1, {{"x", "3BA55C", "认证标签", "101"}}});
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.tagBtnArrM().size(), 1U);
    EXPECT_FALSE(cell.UIDLabel()->isHidden());
    // The visitor's form: id 0, empty experience, authority -1 and no tags. It is applied to the
    // same cell, as happens when a table reuses a row.
    cell.configure({0, "点击登录", 0, false, "", 0, -1, {}});
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.nameLabel()->text(), "点击登录");
    EXPECT_TRUE(cell.UIDLabel()->isHidden());
    EXPECT_TRUE(cell.gradeProgressView()->isHidden());
    EXPECT_TRUE(cell.authorLabel()->isHidden());
    EXPECT_TRUE(cell.tagBtnArrM().empty());
}

// A visitor's "Tap to log in" was cut to the 88 points the Chinese needs.
TEST_F(MeTabTest, AVisitorsInvitationShowsWholeInEveryLanguage)
{
    // Supplies a made-up language whose invitation is far longer than the Chinese, so the label is
    // tested beyond the real translations.
    LongWordsLanguage longWords(home() + "/long-words", {{"点击登录", "Tap here to log in or register"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        MyTableViewHeadCell cell;
        cell.setFrame({0, 0, 375, 80});
        cell.configure({0, QLLocalizable::localizedString("点击登录"), 0, false, "", 0, -1, {}});
        cell.layoutIfNeeded();
        const auto drawn = cell.nameLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, QLLocalizable::localizedString("点击登录"));
        EXPECT_FALSE(drawn->cut);
        // Growing to fit the text must not push the label past the cell's 375 points.
        EXPECT_LE(cell.nameLabel()->frame().maxX(), 375);
    }
    // The language is set through a static call, so the loop's last choice would otherwise stay in
    // force.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Twelve ordinary tags are more than one line of 375 points can hold, and a thirteenth has channel
// id 0. Odd tags have a colour, so tag 1 must show 3BA55C as its background.
TEST_F(MeTabTest, TagsWrapOnlyOntoASecondLineAndAChannelZeroTagFindsNothing)
{
    logIn();
    base::Json groups = base::Json::array();
    for (int i = 0; i < 12; ++i)
        groups.push_back({{"group_name", "认证标签" + std::to_string(i)}, {"kind_id", 100 + i},
            {"label_color", i % 2 ? "3BA55C" : ""}, {"label_name", "x"}});
    groups.push_back({{"group_name", "停用"}, {"kind_id", 0}, {"label_color", ""}});
    open(Reply::json(userInfo("1", groups)),
        Reply::json({{"ret", 1}, {"pm", "1"}, {"kind_ids", base::Json::array()}}));
    auto cell = header();
    ASSERT_TRUE(cell);
    // Fixes the width, since where the tags wrap depends on it.
    cell->setFrame({0, 0, 375, 80});
    cell->layoutIfNeeded();
    const auto& tags = cell->tagBtnArrM();
    ASSERT_EQ(tags.size(), 13U);
    std::set<double> lines;
    // Collects the vertical centres, so tags of different heights on one line count as one line.
    // Thirteen tags must give just two values.
    for (const auto& tag : tags)
        lines.insert(tag->frame().y() + tag->frame().height() / 2);
    EXPECT_EQ(lines.size(), 2U) << "every wrap goes back to the one second line";
    EXPECT_EQ(tags[1]->backgroundColor(), ui::Color::rgb(0x3B, 0xA5, 0x5C));
    // The set is sorted, so its last value is the lower line; the progress view has to move below
    // it.
    EXPECT_GT(cell->gradeProgressView()->frame().y(), *lines.rbegin());

    opened.clear();
    // The last tag is the one with channel id 0. It shows a message and opens no screen.
    tags.back()->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    EXPECT_TRUE(ui.findText("未找到该认证"));
    EXPECT_TRUE(opened.empty());

    // Setting the tags again leaves only the new ones.
    cell->setOpproveArray({});
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->tagBtnArrM().empty());
    // With the tags gone the progress view moves back up, to 5 points under the name.
    EXPECT_EQ(cell->gradeProgressView()->frame().y(),
        cell->nameLabel()->frame().y() + cell->nameLabel()->frame().height() + 5);
}

// Logging out has to tell the server to drop the push token while the uid can still be read, and
// only then empty the session. The test sets counters, a stored permission and a logged-in tab
// beforehand, so that each later check has a value that must change or stay.
TEST_F(MeTabTest, LogoutRunsInOrderWhileTheMemberIdIsKnown)
{
    logIn();
    HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"umsg_cnt", 3}, {"reply_cnt", 2}});
    KRVStaticUtil::setStoredUserPm(1);
    open(Reply::json(userInfo("1")), Reply::json({{"ret", 1}, {"pm", "1"}}));
    ASSERT_TRUE(tab->loginBtn()->isSelected());
    int loginStatusPosts = 0;
    auto observer = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUserLoginStatus, [&](const base::Notification&) { ++loginStatusPosts; });
    // Drops the requests made while opening, so the ones found later belong to the logout.
    server().clearRequests();

    // The button only asks; the logout starts with the confirming tap.
    tab->clickedLoginBtn();
    ui.settle();
    ASSERT_TRUE(ui.findText("您是否要退出登录?"));
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();

    const char* removalPath = "/im_token/ios/del_user_token";
    // The request travels asynchronously, so the test waits for it before reading its parameters.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(removalPath).empty(); }));
    const auto removal = server().requests(removalPath).front();
    EXPECT_EQ(removal.param("uid"), "20001") << "sent before the session store is emptied";
    EXPECT_FALSE(removal.param("app_kind").empty());
    EXPECT_FALSE(BrintUtil::isLogined());
    auto store = SQLDataBase().query();
    EXPECT_TRUE(!store || !base::has(*store, "phone_uid"));
    // The status may be announced more than once; what matters is that listeners hear of it.
    EXPECT_GE(loginStatusPosts, 1);
    EXPECT_EQ(KRVStaticUtil::storedUserPm(), -1);
    EXPECT_TRUE(tab->myTagArray().empty());
    EXPECT_FALSE(tab->loginBtn()->isSelected());
    EXPECT_EQ(header()->nameLabel()->text(), "点击登录");
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("comm/get_udid_info").empty(); }))
        << "the device registers anew";
    // The counters are the member's: back as that member, the chat count reads 0.
    logIn();
    auto counters = HNPMsgCacher::sharedManager().queryDic();
    ASSERT_TRUE(counters);
    EXPECT_EQ(base::longLongValue(*counters, HNPMsgCacher::kChatKey), 0);
    // Logout clears the chat count, 3 before, but leaves the comment count of 2 alone.
    EXPECT_EQ(base::longLongValue(*counters, HNPMsgCacher::kCommentKey), 2);
}

TEST_F(MeTabTest, HostileRepliesKeepTheHeaderAndRows)
{
    logIn();
    // Starts with one tag, so the emptied list at the end is a real change.
    open(Reply::json(userInfo("1", base::Json::array({{{"group_name", "户外领队"}, {"kind_id", 107}}}))),
        Reply::json({{"ret", 1}, {"pm", "1"}}));
    ASSERT_EQ(header()->tagBtnArrM().size(), 1U);
    // Five failures in turn: no answer, a page instead of JSON, a refusal, an error string in ret,
    // and a success whose fields have the wrong types. They hit the same tab one after another,
    // and the name must survive each, also the last, which carries none.
    for (const Reply& hostile : {Reply::dropped(), Reply::text("<html>", "text/html"),
             Reply::json({{"ret", 0}, {"msg", "x"}}), Reply::json({{"ret", "session_error"}}),
             Reply::json({{"ret", 1}, {"user_group", "x"}, {"pm", base::Json::object()}, {"user_level", "八"},
                 {"user_exp", 12}, {"verified", base::Json::array()}, {"img_id", base::Json::object()}})}) {
        server().enqueue("c/get_user_info", hostile);
        // The permission answer is malformed in each round too: kind_ids is a string where a list
        // is expected.
        server().enqueue("c/user_pm", Reply::json({{"ret", 1}, {"kind_ids", "x"}}));
        tab->updateUserInfo();
        waitUntilIdle();
        ui.settle();
        ASSERT_TRUE(header());
        EXPECT_EQ(rows(0), 2);
        EXPECT_EQ(header()->nameLabel()->text(), "林小溪");
    }
    // The last, a success of wrong types, empties the tags and reads no permission.
    EXPECT_TRUE(header()->tagBtnArrM().empty());
    // An object as pm counts as no permission, like the missing and the "abc" values in the
    // permission test.
    EXPECT_EQ(tab->opproveButton()->currentTitle(), "我要认证");
}

} // namespace me_tab_test
