/*
 * Runs four registration pages through one fixture, covering input checks, the requests sent, the
 * automatic login, the SMS code step and the agreement line. show opens the page of a given kind,
 * fillForm writes the texts that page has fields for, and tapRegister calls that page's own button
 * action; show must come first, because the others use the page it stores. A successful
 * registration goes to c/regist_auto and is followed by a login at c/login_community without
 * further input. Requests, notices and analytics records pile up across the cases of a loop, so
 * tests clear them, mark a position or compare counts.
 */
#include "AccountTestSupport.h"

#include "account/public/AccountScreens.h"
#include "account/register/KRSmsRegisterVC.h"
#include "account/register/NewNoSmsRegisterController.h"
#include "account/register/NewRegisterController.h"
#include "account/register/RegisterViewController.h"
#include "base/Bundle.h"
#include "kits/Analytics.h"
#include "kits/CrashReporter.h"
#include "ui/NavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/WebScreens.h"
#include "web/site/KRVUserAgreementVC.h"

#include <set>

using namespace velmora::test;

namespace {

// Eleven digits and not registered in the sample data, so it passes both the phone check and the
// SMS scene's check for a number already taken.
constexpr const char* kFreePhone = "13712345678";
// A sample member's phone.
constexpr const char* kKnownPhone = "13800000000";

// The first two kinds are opened by scene name through the router, the last two by a static
// function of their class. Only SmsScene and CodeBuilt send an sms_code.
enum class Kind { SmsScene, Scene, CodeBuilt, CodeBuiltNoSms };

// Cases fill this by position: phone, code, name, password, repeated password. A text for a field
// the page lacks is ignored, so such entries are left empty.
struct Filled {
    std::string phone, code, name, password, again;
};

class OlderRegisterTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        account::registerScreens();
        // The web scenes are needed as well, because the agreement button opens a page from that
        // group.
        web::registerScreens();
    }

    // The page as the older login flow shows it: pushed in a presented navigation controller.
    void show(Kind kind)
    {
        // A plain controller sits at the bottom of the stack, so the registration page is pushed
        // over something and can be popped again.
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        root->presentViewController(navigation, false);
        ui.settle();
        auto below = navigation->topViewController();
        switch (kind) {
        case Kind::SmsScene:
            ScreenRouter::shared().open(KRSmsRegisterVC::kScene, {}, below);
            break;
        case Kind::Scene:
            ScreenRouter::shared().open(RegisterViewController::kScene, {}, below);
            break;
        case Kind::CodeBuilt:
            NewRegisterController::torRegisterWithVC(below, true);
            break;
        case Kind::CodeBuiltNoSms:
            NewNoSmsRegisterController::torRegisterWithVC(below, true);
            break;
        }
        ui.settle();
        // If nothing was pushed, the plain controller is still on top; it is no OlderRegisterPage,
        // so the cast yields null and the next check fails.
        page = std::dynamic_pointer_cast<OlderRegisterPage>(navigation->topViewController());
        ASSERT_TRUE(page);
        ASSERT_NE(page, below);
    }
    void fillForm(const Filled& form)
    {
        fill(page->phoneField(), form.phone);
        // Pages without an SMS step return a null code field.
        if (page->codeField())
            fill(page->codeField(), form.code);
        fill(page->nameField(), form.name);
        fill(page->passwordField(), form.password);
        // Only this scene asks for the password twice, so the other kinds never read form.again.
        if (auto scene = std::dynamic_pointer_cast<RegisterViewController>(page))
            fill(scene->againPassword(), form.again);
    }
    void tapRegister()
    {
        // Code-built pages have their own click handler, and the scenes go straight to
        // registerAction. Calling the wrong one would bypass what the real button does on that
        // page.
        if (auto built = std::dynamic_pointer_cast<CodeBuiltRegisterPage>(page))
            built->clickRegsBtn(page->registBtn());
        else
            page->registerAction(page->registBtn());
    }
    std::string title() const { return page->registBtn()->currentTitle(); }
    // The registration keys in the order sent, the common ones left out.
    static std::vector<std::string> registrationKeys(const standin::Request& request)
    {
        // Keys outside this set are skipped, so a new registration key has to be added here before
        // a test can see it. "user" is listed for the login request, which is checked with the
        // same helper.
        static const std::set<std::string> known
            = {"phone", "name", "pwd", "imei", "app_kind", "tvx_ver", "sms_code", "user"};
        std::vector<std::string> keys;
        for (const auto& [key, value] : request.query) {
            if (known.count(key))
                keys.push_back(key);
        }
        return keys;
    }
    // The registration events since the last mark.
    std::vector<std::string> registerEvents() const
    {
        std::vector<std::string> statuses;
        const auto records = kits::Analytics::shared().records();
        // Starts at the mark: with three records present when markEvents ran, the mark is 3 and
        // the first record looked at is the fourth.
        for (size_t i = eventMark; i < records.size(); ++i) {
            if (records[i].name == "register_event")
                statuses.push_back(records[i].attributes.value("status", ""));
        }
        return statuses;
    }
    void markEvents() { eventMark = kits::Analytics::shared().records().size(); }

    std::shared_ptr<ui::NavigationController> navigation;
    // Holding the page here keeps it alive after its flow is dismissed or popped, so tests can
    // still read its title and countdown state.
    std::shared_ptr<OlderRegisterPage> page;
    // While it is 0 all records count, which is what a test that never calls markEvents gets.
    size_t eventMark = 0;
};

TEST_F(OlderRegisterTest, EachPageChecksItsInputInOrderAndSendsNothingOnARefusal)
{
    struct Case {
        Kind kind;
        Filled form;
        std::string alert;
    };
    // The SmsScene rows show the order of the checks: the first leaves everything else empty and
    // still gets the phone alert, and each later row passes one more check. In the Scene rows, two
    // equal passwords of 5 characters get the same alert as two different ones, so that text also
    // covers a password that is too short.
    const Case cases[] = {
        {Kind::SmsScene, {"1371234567", "", "", "", ""}, ":请出入手机号！"},
        {Kind::SmsScene, {kFreePhone, "12345", "", "", ""}, ":请输入验证码！"},
        {Kind::SmsScene, {kFreePhone, "123456", "", "123456", ""}, ":请输入昵称！"},
        {Kind::SmsScene, {kFreePhone, "123456", "名", "12345", ""}, ":请输入密码！"},
        {Kind::Scene, {kFreePhone, "", "名", "123456", "123457"}, "提示:输入密码不相同,请重新输入"},
        {Kind::Scene, {kFreePhone, "", "名", "12345", "12345"}, "提示:输入密码不相同,请重新输入"},
        {Kind::CodeBuilt, {"1371234567", "123456", "名", "123456", ""}, ":请输入手机号！"},
        {Kind::CodeBuilt, {kFreePhone, "12345", "名", "123456", ""}, ":请输入正确的验证码！"},
        {Kind::CodeBuilt, {kFreePhone, "123456", "", "123456", ""}, ":请输入昵称！"},
        {Kind::CodeBuilt, {kFreePhone, "123456", "名", "12345", ""}, ":请设置6位以上的密码！"},
        {Kind::CodeBuiltNoSms, {"1371234567", "", "名", "123456", ""}, ":请出入手机号！"},
        {Kind::CodeBuiltNoSms, {kFreePhone, "", "", "123456", ""}, ":请输入昵称！"},
        {Kind::CodeBuiltNoSms, {kFreePhone, "", "名", "12345", ""}, ":请输入6位以上的密码！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        show(c.kind);
        // Taken before the tap, to show that a refusal never leaves the button with its busy
        // title.
        const std::string rest = title();
        fillForm(c.form);
        tapRegister();
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_EQ(title(), rest);
        dismissAlerts();
        root->dismissViewController(false);
        ui.settle();
    }
    // One check after the loop covers all the cases, since requests are not cleared between them;
    // the wait lets a late one arrive first.
    waitUntilIdle();
    EXPECT_TRUE(sent("c/regist_auto").empty());
}

TEST_F(OlderRegisterTest, RegistrationAndLoginTravelInTheClearThenCloseTheFlow)
{
    struct Case {
        Kind kind;
        Filled form;
        std::vector<std::string> keys;
        std::vector<std::string> events;
    };
    // The order matters, because the lists are compared as sequences: sms_code comes last, after
    // the keys that all four kinds send.
    const std::vector<std::string> withCode
        = {"phone", "name", "pwd", "imei", "app_kind", "tvx_ver", "sms_code"};
    const std::vector<std::string> withoutCode = {"phone", "name", "pwd", "imei", "app_kind", "tvx_ver"};
    const Case cases[] = {
        {Kind::SmsScene, {kFreePhone, "654321", "新来的", "pass word1", ""}, withCode, {}},
        // Phone and nickname go out unchecked, even empty.
        {Kind::Scene, {"", "", "", "pass word1", "pass word1"}, withoutCode, {}},
        {Kind::CodeBuilt, {kFreePhone, "654321", "新来的", "pass word1", ""}, withCode, {"SUCCESS"}},
        {Kind::CodeBuiltNoSms, {kFreePhone, "", "新来的", "pass word1", ""}, withoutCode, {"SUCCESS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Clearing makes at(0) below refer to this case's requests, not to those of the first
        // case.
        server().clearRequests();
        markEvents();
        loginNotices.clear();
        storeSession({{"phone_uid", "100001"}, {"stale", "x"}});
        // Both replies are queued before the tap, since the login follows the registration by
        // itself. A ret of 2 is enough for the registration to succeed, while the login gets ret
        // 1, which the automatic login requires.
        server().enqueue("c/regist_auto", standin::Reply::json({{"ret", 2}, {"msg", "注册成功"}}));
        server().enqueue("c/login_community",
            standin::Reply::json({{"ret", 1}, {"phone_uid", "30001"}, {"session_id", "s-30001"}}));
        show(c.kind);
        fillForm(c.form);
        tapRegister();
        EXPECT_EQ(title(), "注册账号中...");
        // The flow closes only once the login has succeeded, so this waits for both replies.
        ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));
        EXPECT_EQ(title(), "注册账号成功");

        const auto registration = sent("c/regist_auto").at(0);
        EXPECT_EQ(registrationKeys(registration), c.keys);
        EXPECT_EQ(registration.param("pwd"), "pass word1");
        EXPECT_EQ(registration.param("phone"), c.form.phone);
        if (page->codeField()) {
            EXPECT_EQ(registration.param("sms_code"), "654321");
        }
        const auto login = sent("c/login_community").at(0);
        // The login carries the phone as "user" and has no device or version keys.
        EXPECT_EQ(registrationKeys(login), (std::vector<std::string>{"user", "pwd", "app_kind"}));
        EXPECT_EQ(login.param("user"), c.form.phone);
        EXPECT_EQ(login.param("pwd"), "pass word1");

        ASSERT_EQ(loginNotices.size(), 2u) << "the registration's reply, then the login's";
        EXPECT_EQ(loginNotices[0].value("msg", ""), "注册成功");
        EXPECT_EQ(loginNotices[1].value("phone_uid", ""), "30001");
        EXPECT_EQ(storedSession().value("session_id", ""), "s-30001");
        EXPECT_FALSE(storedSession().contains("stale"));
        // Only the code-built pages record an event; the two scenes succeed without one.
        EXPECT_EQ(registerEvents(), c.events);
        EXPECT_FALSE(page->isCountingDown());
    }
}

TEST_F(OlderRegisterTest, ANewMemberRegistersAndLogsInAgainstTheSampleCommunity)
{
    show(Kind::CodeBuiltNoSms);
    fillForm({kFreePhone, "", "新来的", "secret1", ""});
    tapRegister();
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_EQ(storedSession().value("phone", ""), kFreePhone);
    EXPECT_FALSE(storedSession().value("session_id", "").empty());
}

TEST_F(OlderRegisterTest, RefusedOrFailedRegistrationKeepsThePageAndItsTexts)
{
    struct Case {
        Kind kind;
        standin::Reply reply;
        std::string alert;
        std::vector<std::string> events;
    };
    // A null msg gives the same network text as a dropped connection. The Scene row expects no
    // event even on failure, whereas the code-built pages record FAIL.
    const Case cases[] = {
        {Kind::Scene, standin::Reply::json({{"ret", 0}, {"msg", "该手机号已注册"}}),
            "注册失败:原因:该手机号已注册", {}},
        {Kind::CodeBuiltNoSms, standin::Reply::json({{"ret", 0}, {"msg", nullptr}}),
            "注册失败:原因:请检查网络连接", {"FAIL"}},
        {Kind::CodeBuilt, standin::Reply::dropped(), "注册失败:原因:请检查网络连接", {"FAIL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        markEvents();
        server().enqueue("c/regist_auto", c.reply);
        show(c.kind);
        // One form suits all the kinds: the code has 6 digits and both passwords match, so each
        // page gets past its own checks and reaches the server.
        fillForm({kFreePhone, "123456", "新来的", "secret1", "secret1"});
        tapRegister();
        ASSERT_TRUE(waitForAlertOr(nullptr));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_EQ(title(), "注册账号");
        EXPECT_EQ(page->nameField()->text(), "新来的");
        EXPECT_EQ(navigation->topViewController(), page);
        EXPECT_EQ(registerEvents(), c.events);
        dismissAlerts();
        root->dismissViewController(false);
        ui.settle();
    }
    // Lets anything still running finish, so that a login wrongly started after a refusal would
    // show up in the checks below.
    waitUntilIdle();
    EXPECT_TRUE(sent("c/login_community").empty());
    EXPECT_TRUE(loginNotices.empty());
    EXPECT_TRUE(kits::CrashReporter::shared().exceptions().empty()) << "the older pages report nothing";
}

TEST_F(OlderRegisterTest, AnAutomaticLoginOtherThanRetOneLeavesTheMemberRegisteredOnly)
{
    // The first reply has ret 2, which the login page itself accepts as success; the automatic
    // login accepts only 1. The second is a lost connection. Neither raises an alert.
    for (const auto& login :
        {standin::Reply::json({{"ret", 2}, {"phone_uid", "9"}}), standin::Reply::dropped()}) {
        loginNotices.clear();
        storeSession({{"phone_uid", "100001"}});
        server().enqueue("c/regist_auto", standin::Reply::json({{"ret", 1}, {"msg", "注册成功"}}));
        server().enqueue("c/login_community", login);
        show(Kind::SmsScene);
        fillForm({kFreePhone, "123456", "新来的", "secret1", ""});
        tapRegister();
        // Requests are not cleared between the passes, so the count starts at 0 on the first and 1
        // on the second. Waiting for one more than that finds this pass's login.
        const size_t before = sent("c/login_community").size();
        ASSERT_TRUE(pumpUntil([&] { return sent("c/login_community").size() == before + 1; }));
        waitUntilIdle();
        ui.settle();
        EXPECT_EQ(title(), "注册账号成功");
        EXPECT_EQ(navigation->topViewController(), page);
        // The earlier session stays in place; the "9" of the ret 2 reply must not reach the store.
        EXPECT_EQ(storedSession().value("phone_uid", ""), "100001");
        // The single notice is the registration's, because the failed login posts none.
        ASSERT_EQ(loginNotices.size(), 1u);
        EXPECT_EQ(loginNotices[0].value("msg", ""), "注册成功");
        EXPECT_TRUE(alertsOnScreen().empty());
        root->dismissViewController(false);
        ui.settle();
    }
}

TEST_F(OlderRegisterTest, SmsSceneAsksOnlyForAFreePhoneAndCountsWithTheButtonEnabled)
{
    show(Kind::SmsScene);
    auto scene = std::static_pointer_cast<KRSmsRegisterVC>(page);
    EXPECT_EQ(page->codeBtn()->currentTitle(), "发送");

    // Ten digits are refused on the page itself, so the alert is there without waiting for a
    // reply.
    fill(page->phoneField(), "1380000000");
    scene->clickedAuthCodeBtn();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:请输入手机号！"});
    dismissAlerts();

    // A known phone stops before the confirmation, with the reply's message.
    fill(page->phoneField(), kKnownPhone);
    scene->clickedAuthCodeBtn();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:该手机号已注册"});
    dismissAlerts();
    EXPECT_TRUE(sent("sms/send_c_sms").empty());

    fill(page->phoneField(), kFreePhone);
    scene->clickedAuthCodeBtn();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(
        alertsOnScreen(), std::vector<std::string>{":我们将发送 验证码 短信到这个号码：+86 13712345678"});
    // The code is requested only after this confirmation.
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(pumpUntil([&] { return page->codeBtn()->currentTitle() == "60"; }));
    EXPECT_EQ(sent("sms/send_c_sms").at(0).param("type"), "code");
    EXPECT_TRUE(page->codeBtn()->isEnabled());
    // The count includes 0: after 60 seconds the title is "0", and one more second brings back the
    // resting title, making 61 in all.
    advance(60);
    EXPECT_EQ(page->codeBtn()->currentTitle(), "0");
    advance(1);
    EXPECT_EQ(page->codeBtn()->currentTitle(), "发送");
    EXPECT_FALSE(page->isCountingDown());

    // requestAuthCode is called directly, past the phone check and the confirmation. A ret of 2
    // counts as a failure here, unlike in the registration reply, and no countdown starts.
    server().enqueue("sms/send_c_sms", standin::Reply::json({{"ret", 2}, {"msg", "太频繁"}}));
    page->requestAuthCode();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"发送失败:太频繁"});
    EXPECT_EQ(page->codeBtn()->currentTitle(), "发送");
}

TEST_F(OlderRegisterTest, CodeBuiltSmsStepDisablesTheButtonAndCountsACancel)
{
    show(Kind::CodeBuilt);
    auto built = std::static_pointer_cast<CodeBuiltRegisterPage>(page);
    EXPECT_EQ(page->codeBtn()->currentTitle(), "验证码");
    fill(page->phoneField(), kFreePhone);
    built->clickCodeBtn();
    // The confirmation is already on screen, with no reply to wait for, because this page doesn't
    // first ask whether the phone is taken.
    ASSERT_TRUE(ui.tap("取消"));
    ui.settle();
    EXPECT_EQ(registerEvents(), std::vector<std::string>{"CANCEL"});

    built->clickCodeBtn();
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(pumpUntil([&] { return page->codeBtn()->currentTitle() == "60"; }));
    // Unlike the SMS scene, this page locks the button while it counts.
    EXPECT_FALSE(page->codeBtn()->isEnabled());
    EXPECT_TRUE(sent("c/is_registed").empty());
    // Leaving the page stops the countdown.
    navigation->popViewController(false);
    ui.settle();
    // The popped page is still held by the fixture, so its countdown can be checked after it has
    // left the stack.
    EXPECT_FALSE(page->isCountingDown());
}

TEST_F(OlderRegisterTest, AgreementLineShowsOnlyForAnHttpAddress)
{
    struct Case {
        base::Json address;
        bool shown;
    };
    // Another scheme and a null address both hide the line; the button and its label are expected
    // to change together.
    const Case cases[] = {
        {"http://127.0.0.1:8790/site/user_agreement", true},
        {"ftp://127.0.0.1/agreement", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.dump());
        // Set before show, so that the page opens with this address.
        base::Bundle::main().setInfoValue("userPrivacy_url", c.address);
        show(Kind::Scene);
        EXPECT_EQ(page->agreementBtn()->isHidden(), !c.shown);
        EXPECT_EQ(page->agreementLab()->isHidden(), !c.shown);
        root->dismissViewController(false);
        ui.settle();
    }
    // The page left from the loop is the one with the null address, so the texts are set even when
    // the line is hidden.
    EXPECT_EQ(page->agreementBtn()->currentTitle(),
        "《" + base::Bundle::main().infoString("app_name") + "用户协议》");
    EXPECT_EQ(page->agreementLab()->text(), "我已阅读并同意");

    // The button opens the agreement page over the registration page.
    base::Bundle::main().setInfoValue("userPrivacy_url", "http://127.0.0.1:8790/site/user_agreement");
    show(Kind::Scene);
    ui.tap(page->agreementBtn());
    // Taken from the page itself, because the agreement is expected on the same stack as the
    // registration page.
    auto navigation = page->navigationController();
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(std::dynamic_pointer_cast<KRVUserAgreementVC>(navigation->topViewController()));
}

TEST_F(OlderRegisterTest, SceneShowPasswordSwitchesBothPasswords)
{
    show(Kind::Scene);
    auto scene = std::static_pointer_cast<RegisterViewController>(page);
    // Both fields start hidden, and each click flips them together. The "and" here and the "or"
    // below make a test fail if just one of the two fields changes.
    EXPECT_TRUE(page->passwordField()->secureTextEntry && scene->againPassword()->secureTextEntry);
    page->clickDisplayPwdBtn(page->displayPwdBtn());
    EXPECT_FALSE(page->passwordField()->secureTextEntry || scene->againPassword()->secureTextEntry);
    page->clickDisplayPwdBtn(page->displayPwdBtn());
    EXPECT_TRUE(page->passwordField()->secureTextEntry && scene->againPassword()->secureTextEntry);
}

TEST_F(OlderRegisterTest, CodeBuiltPageOpenedAloneClosesItsFlow)
{
    // Presented from root instead of pushed onto an existing stack, so the page has to come with a
    // navigation controller of its own, whose bar is hidden.
    auto opened
        = ScreenRouter::shared().open("NewNoSmsRegisterController", {}, root, ScreenRouter::How::Present);
    ASSERT_TRUE(opened);
    ui.settle();
    auto flow = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(flow);
    EXPECT_TRUE(flow->isNavigationBarHidden());
    auto built = std::dynamic_pointer_cast<CodeBuiltRegisterPage>(flow->topViewController());
    ASSERT_TRUE(built);
    // With no page beneath it to go back to, closing has to dismiss the whole presented flow.
    built->closePageBtn();
    ui.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
