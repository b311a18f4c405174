/*
 * Tests the login page from the typed account and password to the request, the stored session and
 * the steps that follow a login. show() presents the page over `root`, logIn() fills both fields
 * and presses the button, and the tests then wait for an alert or for the button title that marks
 * success. Replies come from the sample community unless a test queues its own. The last tests
 * cover the page's layout, a single input row and the placeholder that leads to the login.
 */
#include "AccountTestSupport.h"

#include "account/AccountFlow.h"
#include "account/login/LoginViewCell.h"
#include "account/login/NewLoginContoller.h"
#include "account/public/HNPNoLoginView.h"
#include "base/UserDefaults.h"
#include "core/app/LaunchOptions.h"
#include "core/crypto/MyMD5.h"
#include "core/store/VersionedArchive.h"
#include "core/util/QLLocalizable.h"
#include "kits/CrashReporter.h"
#include "ui/Button.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/KRVStaticUtil.h"

using namespace velmora::test;

namespace {

constexpr const char* kMember = "13800000000";
constexpr const char* kPassword = "velmora1";

// show() has to run first: `page` is null until then, and logIn(), title() and finished() all use
// it.
class LoginTest : public AccountTest {
protected:
    void show()
    {
        NewLoginContoller::tologinWithVC(root, false);
        ui.settle();
        // The login page is expected inside a navigation controller presented over `root`; the
        // assertion stops show() before it reads from a missing one.
        auto navigation
            = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        ASSERT_TRUE(navigation);
        page = std::dynamic_pointer_cast<NewLoginContoller>(navigation->topViewController());
        ASSERT_TRUE(page);
    }
    void logIn(const std::string& account, const std::string& password)
    {
        fill(page->loginViewCell()->inputTextField(), account);
        fill(page->passViewCell()->inputTextField(), password);
        // Calls the button's handler directly, so the result does not depend on where the button
        // lies on the screen.
        page->clickLoginBtn(page->loginBtn());
    }
    std::string title() const { return page->loginBtn()->currentTitle(); }
    // The title shows the state of the login: "登录账号" at rest and after a failure, "登录账号中..." while
    // the request runs, and this text after success.
    bool finished() const { return title() == "登录账号成功"; }

    std::shared_ptr<NewLoginContoller> page;
};

TEST_F(LoginTest, ChecksTheInputBeforeSendingAnything)
{
    show();
    struct Case {
        std::string account, password, alert;
    };
    // The account is checked before the password: in the first row both are missing and only the
    // account is named. Five characters are one too few for a password.
    const Case cases[] = {
        {"", "", ":账号不能为空！"},
        {"", "123456", ":账号不能为空！"},
        {kMember, "12345", ":请输入6位以上的密码！"},
        {kMember, "", ":请输入6位以上的密码！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account + "/" + c.password);
        logIn(c.account, c.password);
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_EQ(title(), "登录账号");
        dismissAlerts();
    }
    // Gives a stray request time to show up before the list is expected to be empty.
    waitUntilIdle();
    EXPECT_TRUE(sent("c/login_app_comm2").empty());

    // Six characters pass, spaces included.
    logIn(kMember, "      ");
    // The six spaces pass the page's check but are not the member's password, so the alert comes
    // after the request.
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(sent("c/login_app_comm2").size(), 1u);
}

TEST_F(LoginTest, AppLoginSendsTheDigestEncipheredAndReplacesTheWholeStore)
{
    // An older session with an extra field: "stale" would survive if the login only merged its
    // values into the store.
    storeSession({{"phone_uid", "100001"}, {"session_id", "device-session"}, {"stale", "x"}});
    // A value that the login has to overwrite; when it reads 1 further down, the permission has
    // been fetched.
    base::UserDefaults::standard().setInteger("userPm", 7);
    show();
    logIn(kMember, kPassword);
    // Checked before the loop turns, while the reply cannot have been handled yet.
    EXPECT_EQ(title(), "登录账号中...");
    ASSERT_TRUE(waitForAlertOr([&] { return finished(); }));
    EXPECT_TRUE(alertsOnScreen().empty());

    auto requests = sent("c/login_app_comm2");
    ASSERT_EQ(requests.size(), 1u);
    const base::Json form = decipher(requests[0].param("key"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : form.items())
        keys.push_back(key);
    // Not in alphabetical order, so this also pins the order in which the form is written.
    EXPECT_EQ(keys, (std::vector<std::string>{"user", "pwd", "app_kind", "imei"}));
    EXPECT_EQ(form["user"], kMember);
    EXPECT_EQ(form["pwd"], MyMD5::md5(kPassword));
    EXPECT_FALSE(requests[0].hasParam("pwd"));
    // The plain password must not appear under any parameter name.
    for (const auto& [key, value] : requests[0].query)
        EXPECT_EQ(value.find(kPassword), std::string::npos) << key;

    const base::Json stored = storedSession();
    EXPECT_EQ(stored.value("phone_uid", ""), "20001");
    EXPECT_FALSE(stored.contains("stale")) << "the store is replaced whole";
    EXPECT_NE(stored.value("session_id", ""), "device-session");
    // One login gives one notification, and it carries the new member and not the earlier one.
    ASSERT_EQ(loginNotices.size(), 1u);
    EXPECT_EQ(loginNotices[0].value("phone_uid", ""), "20001");

    ui.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the login flow closes";

    // The push token goes out even when there is none, for the new member; then the permission.
    ASSERT_TRUE(pumpUntil([&] { return KRVStaticUtil::storedUserPm() == 1; }));
    auto tokens = server().requests();
    std::vector<standin::Request> uploads;
    for (const auto& request : tokens) {
        // The list holds the requests of all routes, so the uploads are picked out by their path.
        if (request.path.find("ios/save_user_token") != std::string::npos)
            uploads.push_back(request);
    }
    ASSERT_EQ(uploads.size(), 1u);
    // Tells a token sent empty from a token left out.
    EXPECT_TRUE(uploads[0].hasParam("token"));
    EXPECT_EQ(uploads[0].param("token"), "");
    EXPECT_EQ(uploads[0].param("uid"), "20001");
    EXPECT_EQ(sent("c/user_pm").at(0).param("uid"), "20001");
}

TEST_F(LoginTest, OpensTheMessageCentreOnlyWhenAPushIsWaiting)
{
    int opened = 0;
    ScreenRouter::shared().registerRoute("TRMSenseNewsViewController", [&](const base::Json&) {
        ++opened;
        return std::make_shared<ui::ViewController>();
    });
    // Both passes log in the same way; only the launch options differ, so they alone decide
    // whether the message centre opens.
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting);
        LaunchOptions::shared().launchOptions
            = waiting ? base::Json{{"aps", {{"alert", "hi"}}}} : base::Json();
        // Reset for each pass, so that the count belongs to one login.
        opened = 0;
        show();
        logIn(kMember, kPassword);
        ASSERT_TRUE(waitForAlertOr([&] { return finished(); }));
        ui.settle();
        EXPECT_EQ(opened, waiting ? 1 : 0);
        // Clears whatever is still presented, so that the next show() starts from a bare `root`.
        root->dismissViewController(false);
        ui.settle();
    }
}

TEST_F(LoginTest, AnyNonZeroRetIsSuccess)
{
    // A reply with ret 2 and a member of its own: finding 555 in the store shows that this reply
    // was accepted and not just tolerated.
    server().enqueue("c/login_app_comm2",
        standin::Reply::json(
            {{"ret", 2}, {"phone_uid", "555"}, {"phone", "13700000000"}, {"session_id", "s"}}));
    show();
    logIn("555", kPassword);
    ASSERT_TRUE(waitForAlertOr([&] { return finished(); }));
    EXPECT_EQ(storedSession().value("phone_uid", ""), "555");
}

TEST_F(LoginTest, WebSiteLoginSendsThePasswordAsTypedAndDoesNothingMore)
{
    // Written before show(), because the page has the web login button only when this record
    // allows it.
    VersionedArchive::write("AppAllowLoginWithWeb", {{"ret", 1}});
    show();
    ASSERT_TRUE(page->webLoginBtn());
    // Switches the page to the web site mode; the same login button then sends to another route.
    page->webLoginBtnClick();
    EXPECT_TRUE(page->isCurrentLoginWithWeb());
    logIn("linxiaoxi", "site-pass 1");
    ASSERT_TRUE(waitForAlertOr([&] { return finished(); }));
    auto requests = sent("c/login_website");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("user"), "linxiaoxi");
    // The password goes out unchanged, with its space, and not as a digest inside "key".
    EXPECT_EQ(requests[0].param("pwd"), "site-pass 1");
    EXPECT_FALSE(requests[0].hasParam("key"));
    EXPECT_EQ(storedSession().value("phone_uid", ""), "20001");
    EXPECT_EQ(loginNotices.size(), 1u);
    // The steps after an app login run late, so their absence can only be checked once everything
    // is idle.
    waitUntilIdle();
    EXPECT_TRUE(sent("c/user_pm").empty());
    for (const auto& request : server().requests())
        EXPECT_EQ(request.path.find("save_user_token"), std::string::npos);
}

TEST_F(LoginTest, ModeSwitchTurnsTheBoxAndSwapsOnlyThePlaceholders)
{
    VersionedArchive::write("AppAllowLoginWithWeb", {{"ret", 1}});
    show();
    // Texts typed before the switch, to show at the end that two switches leave them alone.
    fill(page->loginViewCell()->inputTextField(), "someone");
    fill(page->passViewCell()->inputTextField(), "secret");
    page->webLoginBtnClick();
    EXPECT_EQ(page->loginViewCell()->inputTextField()->placeholder(), "UID/手机")
        << "texts follow after 0.25 s";
    // The placeholders and the button's caption change 0.25 s into the turn.
    advance(0.25);
    EXPECT_EQ(page->loginViewCell()->inputTextField()->placeholder(), "用户名");
    EXPECT_EQ(page->passViewCell()->inputTextField()->placeholder(), "请输入密码");
    EXPECT_EQ(page->webLoginBtn()->currentTitle(), "APP账号");
    // 0.75 s after the tap the box must be back in its untransformed position, or it would stay
    // turned.
    advance(0.5);
    EXPECT_TRUE(page->containerView()->transform().isIdentity());

    page->webLoginBtnClick();
    // One step of 0.5 s is enough for the texts to change back.
    advance(0.5);
    EXPECT_EQ(page->loginViewCell()->inputTextField()->placeholder(), "UID/手机");
    EXPECT_EQ(page->passViewCell()->inputTextField()->placeholder(), "6位以上密码");
    EXPECT_EQ(page->webLoginBtn()->currentTitle(), "网站账号");
    EXPECT_EQ(page->loginViewCell()->inputTextField()->text(), "someone");
    EXPECT_EQ(page->passViewCell()->inputTextField()->text(), "secret");
}

TEST_F(LoginTest, WithoutWebLoginTheRegisterLinkIsCentred)
{
    show();
    EXPECT_FALSE(page->webLoginBtn());
    const auto screen = ui::Screen::main().size();
    // 60 points wide and starting 30 left of the middle, so it is centred: on a screen of 320 by
    // 568 it starts at 130 and 533.
    EXPECT_EQ(page->registerBtn()->frame(), ui::Rect(screen.width / 2 - 30, screen.height - 35, 60, 30));
    EXPECT_FALSE(ui.findText("网站账号"));
}

// "Forgot password?" was cut to "Forgot…sword?" in 90 points, "Website account" to "Web⋯ unt" in 60:
// each takes the width its words need, the forgotten-password link under the login button's right
// edge, the foot's two links meeting at their divider.
TEST_F(LoginTest, TheForgottenPasswordLinkShowsWholeInEveryLanguage)
{
    // Without this record the foot has only the register link and there is no divider to check.
    VersionedArchive::write("AppAllowLoginWithWeb", {{"ret", 1}});
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        // Set before show(), so that the page is built with the captions of this language.
        QLLocalizable::setUserlanguage(language);
        show();
        const std::string forgot = QLLocalizable::localizedString("忘记密码?");
        // Found by its caption in the current language, since the page offers no accessor used
        // here for it.
        auto button = std::dynamic_pointer_cast<ui::Button>(ui.find([&](const ui::View& view) {
            auto shown = dynamic_cast<const ui::Button*>(&view);
            return shown && shown->currentTitle() == forgot;
        }));
        ASSERT_TRUE(button);
        EXPECT_GE(button->frame().width(), 90);
        EXPECT_DOUBLE_EQ(button->frame().maxX(), page->loginBtn()->frame().maxX());
        std::vector<std::string> findings;
        // Only layout findings that name this caption count; others do not concern this test.
        for (const auto& finding : ui.checkLayout())
            if (finding.describe().find(forgot) != std::string::npos)
                findings.push_back(finding.describe());
        EXPECT_EQ(findings, std::vector<std::string>{});
        // The foot's links, in both of the left one's captions.
        ASSERT_TRUE(page->webLoginBtn());
        const double middle = ui::Screen::main().size().width / 2;
        EXPECT_DOUBLE_EQ(page->webLoginBtn()->frame().maxX(), middle);
        EXPECT_DOUBLE_EQ(page->registerBtn()->frame().minX(), middle);
        // The first pass checks the caption shown at the start and then switches; the second
        // checks the other caption and switches back.
        for (int mode = 0; mode < 2; ++mode) {
            for (const auto& link : {page->webLoginBtn(), page->registerBtn()}) {
                const auto drawn = link->titleLabel()->drawnText();
                ASSERT_TRUE(drawn);
                EXPECT_FALSE(drawn->cut) << drawn->text;
            }
            page->webLoginBtnClick();
            advance(0.25);
            ui.settle();
        }
        root->dismissViewController(false);
        ui.settle();
    }
    // The language is shared by the whole process, so it is put back for whatever runs next.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(LoginTest, TransportFailureIsReportedAndShownAsANetworkProblem)
{
    // This session has to be unchanged after the failure, which the last line checks.
    storeSession({{"phone_uid", "100001"}, {"session_id", "device-session"}});
    server().enqueue("c/login_app_comm2", standin::Reply::dropped());
    show();
    logIn(kMember, kPassword);
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"登录失败:原因:请检查网络连接"});
    // The title is back at rest, so the member can try again.
    EXPECT_EQ(title(), "登录账号");
    auto& reporter = kits::CrashReporter::shared();
    EXPECT_EQ(reporter.tag(), 11585);
    ASSERT_EQ(reporter.exceptions().size(), 1u);
    EXPECT_EQ(reporter.exceptions()[0].name, "Login");
    EXPECT_EQ(reporter.exceptions()[0].reason, "BadRequest");
    // No line of the report holds the password, its digest or the enciphered field.
    const std::string key = sent("c/login_app_comm2").at(0).param("key");
    for (const auto& line : reporter.logs()) {
        EXPECT_EQ(line.text.find(kPassword), std::string::npos);
        EXPECT_EQ(line.text.find(MyMD5::md5(kPassword)), std::string::npos);
        EXPECT_EQ(line.text.find(key), std::string::npos);
    }
    EXPECT_EQ(storedSession().value("session_id", ""), "device-session");
}

TEST_F(LoginTest, RefusalsAndHostileRepliesKeepTheStoreAndTheTypedTexts)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        std::string alert;
    };
    // Replies that must not count as a login. A "ret" that is text is no success, even "ok". A
    // number as message is shown as text, while a missing or null message and a page of HTML fall
    // back to the network text.
    const Case cases[] = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "账号或密码错误"}}),
            "登录失败:原因:账号或密码错误"},
        {"ret as text", standin::Reply::json({{"ret", "ok"}, {"msg", "?"}}), "登录失败:原因:?"},
        {"no msg", standin::Reply::json({{"ret", 0}}), "登录失败:原因:请检查网络连接"},
        {"null msg", standin::Reply::json({{"ret", 0}, {"msg", nullptr}}), "登录失败:原因:请检查网络连接"},
        {"number msg", standin::Reply::json({{"ret", 0}, {"msg", 42}}), "登录失败:原因:42"},
        {"html", standin::Reply::text("<html>busy</html>", "text/html"), "登录失败:原因:请检查网络连接"},
        {"session", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}),
            "登录失败:原因:session_error"},
    };
    storeSession({{"phone_uid", "100001"}, {"session_id", "device-session"}});
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One reply is queued per pass and used up by the login that follows it.
        server().enqueue("c/login_app_comm2", c.reply);
        logIn(kMember, kPassword);
        ASSERT_TRUE(waitForAlertOr(nullptr));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_EQ(title(), "登录账号");
        EXPECT_EQ(storedSession().value("phone_uid", ""), "100001");
        EXPECT_EQ(page->loginViewCell()->inputTextField()->text(), kMember);
        EXPECT_EQ(page->passViewCell()->inputTextField()->text(), kPassword);
        // The notices add up over the passes, so this also covers the passes before.
        EXPECT_TRUE(loginNotices.empty());
        // An alert left on screen would end the next pass's wait before its own reply has come.
        dismissAlerts();
    }
}

TEST_F(LoginTest, AnAccountTooLongForTheCipherSendsNothing)
{
    show();
    // 1100 characters are too many to encipher, so the page gives up before sending; the alert is
    // there without waiting.
    logIn(std::string(1100, 'a'), kPassword);
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"登录失败:原因:输入内容过长"});
    EXPECT_EQ(title(), "登录账号");
    waitUntilIdle();
    EXPECT_TRUE(sent("c/login_app_comm2").empty());
}

TEST_F(LoginTest, ARowLaysOutAgainstTheScreenWidth)
{
    ui::Screen::main().setSize({320, 568});
    // The row is 500 points wide and the screen 320. The expected widths of 185 and 205 fit the
    // screen, so the row's own width must not be used.
    LoginViewCell account(ui::Rect{-37.5, 0, 500, 50});
    EXPECT_EQ(account.inputTextField()->frame().size.width, 185);
    EXPECT_EQ(account.linelabel()->frame().size.width, 205);
    EXPECT_EQ(account.inputTextField()->tag(), LoginViewCell::kFieldTag);
    // Setting an image, even an empty one, keeps the field's width of 185 and leaves the line
    // visible.
    account.setHeadImage(gfx::Image());
    EXPECT_EQ(account.inputTextField()->frame(), ui::Rect(93, 12, 185, 32));
    EXPECT_FALSE(account.linelabel()->isHidden());

    LoginViewCell password;
    // Turning a row into a password row hides both the typed characters and its line.
    password.setIsPwd(true);
    EXPECT_TRUE(password.inputTextField()->secureTextEntry);
    EXPECT_TRUE(password.linelabel()->isHidden());
}

// Counts the calls, so a tap that arrives twice is noticed as well as one that is lost.
class LoginTapRecorder : public HNPNoLoginViewDelegate {
public:
    int taps = 0;
    void clickLoginView() override { ++taps; }
};

TEST_F(LoginTest, NoLoginPlaceholderHandsTheTapToItsDelegate)
{
    // Has to come first, since the factory finds the view by the identifier registered here.
    HNPNoLoginView::registerView();
    auto placeholder = std::dynamic_pointer_cast<HNPNoLoginView>(
        ui::Factories::shared().instantiateView(HNPNoLoginView::kIdentifier));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->loginBtn()->backgroundColor(), ui::Color::rgb(255, 102, 0));
    EXPECT_EQ(placeholder->loginBtn()->cornerRadius(), 3);
    auto recorder = std::make_shared<LoginTapRecorder>();
    placeholder->delegate = recorder;
    // Raises the event that a finger lifted inside the button would cause, which runs the button's
    // own wiring up to the delegate.
    placeholder->loginBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(recorder->taps, 1);
}

} // namespace
