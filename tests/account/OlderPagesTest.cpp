#include "AccountTestSupport.h"

#include "account/login/LoginViewController.h"
#include "account/password/FindPwdViewController.h"
#include "account/public/AccountScreens.h"
#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "support/LongWordsLanguage.h"
#include "support/SettingsDocument.h"
#include "ui/NavigationController.h"
#include "uikit/screens/ScreenRouter.h"

using namespace velmora::test;

namespace {

class OlderPagesTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        account::registerScreens();
    }
    // The fatal ASSERT macros need a void function, so the controllers found here are handed on
    // through the members instead of a return value.
    void showLogin()
    {
        LoginViewController::tologinWithVC(root, false);
        ui.settle();
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        ASSERT_TRUE(navigation);
        login = std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController());
        ASSERT_TRUE(login);
    }
    void logIn(const std::string& account, const std::string& password)
    {
        fill(login->userName(), account);
        fill(login->password(), password);
        login->loginAction(login->loginBtn());
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<LoginViewController> login;
};

TEST_F(OlderPagesTest, LoginSendsBothTextsAsTypedWithoutChecks)
{
    showLogin();
    EXPECT_EQ(login->navigationItem().title(), "登录");
    // The reply is queued before the tap, since loginAction sends the request at once. A ret of 0
    // means refusal, and the reply's msg becomes the reason in the alert.
    server().enqueue("c/login_community", standin::Reply::json({{"ret", 0}, {"msg", "账号或密码错误"}}));
    logIn("", "");
    EXPECT_TRUE(alertsOnScreen().empty()) << "nothing is checked before sending";
    // Read before the loop is pumped, while the request is still on its way; after the refusal the
    // title goes back to its resting text.
    EXPECT_EQ(login->loginBtn()->currentTitle(), "登录账号中...");
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"登录失败:原因:账号或密码错误"});
    EXPECT_EQ(login->loginBtn()->currentTitle(), "登录账号");
    dismissAlerts();
    auto first = sent("c/login_community").at(0);
    EXPECT_TRUE(first.hasParam("user") && first.hasParam("pwd"));
    EXPECT_EQ(first.param("pwd"), "");

    // A dropped connection brings no msg, so the alert falls back to the network text. This
    // request is at index 1 because the first login is still recorded at 0.
    server().enqueue("c/login_community", standin::Reply::dropped());
    logIn("13800000000", "密 码 x");
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"登录失败:原因:请检查网络连接"});
    EXPECT_EQ(sent("c/login_community").at(1).param("pwd"), "密 码 x");
    EXPECT_TRUE(loginNotices.empty());
    dismissAlerts();
}

TEST_F(OlderPagesTest, AnyNonZeroRetLogsInAndReplacesTheStore)
{
    // The extra key shows whether the login replaces the stored session or merges into it: after a
    // replacement "stale" is gone.
    storeSession({{"phone_uid", "100001"}, {"stale", "x"}});
    server().enqueue(
        "c/login_community", standin::Reply::json({{"ret", 2}, {"phone_uid", "20001"}, {"session_id", "s"}}));
    showLogin();
    logIn("linxiaoxi", "site-pass 1");
    ASSERT_TRUE(pumpUntil([&] { return login->loginBtn()->currentTitle() == "登录账号成功"; }));
    ui.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(storedSession().value("phone_uid", ""), "20001");
    EXPECT_FALSE(storedSession().contains("stale"));
    ASSERT_EQ(loginNotices.size(), 1u);
}

// "Forgot password" was cut in the link's 100 points: it takes the width its words need, under the
// login button's right edge.
TEST_F(OlderPagesTest, TheLoginPageShowsWholeInEveryLanguage)
{
    // The replacement words are chosen to need more than the link's 100 points. The object stays
    // in scope for the whole loop, which uses its language last.
    LongWordsLanguage longWords(home() + "/long-words", {{"忘记密码", "Forgot your password or account"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        // Set before showLogin, so that the page is built in this language.
        QLLocalizable::setUserlanguage(language);
        showLogin();
        std::vector<std::string> findings;
        for (const auto& finding : ui.checkLayout())
            findings.push_back(finding.describe());
        EXPECT_EQ(findings, std::vector<std::string>{});
        // 100 points is the least width. The right edge has to match the login button's, so a
        // wider link grows to the left.
        EXPECT_GE(login->findPwdBtn()->frame().width(), 100);
        EXPECT_DOUBLE_EQ(login->findPwdBtn()->frame().maxX(), login->loginBtn()->frame().maxX());
        root->dismissViewController(false);
        ui.settle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(OlderPagesTest, RegisterOpensTheSceneOfTheCodeSwitch)
{
    for (const bool codes : {true, false}) {
        SCOPED_TRACE(codes);
        std::string opened;
        // Both scenes are registered again on each pass, because the stubs write to that pass's
        // own opened string.
        for (const char* scene : {"KRSmsRegisterVC", "RegisterViewController"})
            ScreenRouter::shared().registerRoute(scene, [&opened, scene](const base::Json&) {
                opened = scene;
                return std::make_shared<ui::ViewController>();
            });
        editSetting([&](KRAppSetting& s) { s.isOpenValidateCode = codes; });
        showLogin();
        login->toRegisterVC();
        EXPECT_EQ(opened, codes ? "KRSmsRegisterVC" : "RegisterViewController");
        root->dismissViewController(false);
        ui.settle();
    }
}

TEST_F(OlderPagesTest, FinderChecksLengthsThenWritesToTheAdministrator)
{
    base::Json asked;
    ScreenRouter::shared().registerRoute("MsgSendRootViewController", [&asked](const base::Json& parameters) {
        asked = parameters;
        return std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    });
    auto finder = std::make_shared<FindPwdViewController>();
    auto frame = std::make_shared<ui::NavigationController>(finder);
    root->presentViewController(frame, false);
    ui.settle();
    struct Case {
        std::string phone, password, alert;
    };
    // The first case breaks both rules and gets the password alert, so the password is checked
    // before the phone. The second has a password of exactly 6 characters, which passes, and a
    // phone of 10 digits, which doesn't.
    const Case cases[] = {
        {"", "12345", "密码输入错误:密码长度不能少于6位"},
        {"1380000000", "123456", "手机号码输入不正确:请输入正确的手机号码"},
    };
    for (const auto& c : cases) {
        fill(finder->phoneText(), c.phone);
        fill(finder->pwdText(), c.password);
        finder->smsFindPwd();
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        dismissAlerts();
    }
    EXPECT_EQ(frame->presentedViewController(), nullptr);

    finder->simFindPwd();
    EXPECT_EQ(
        alertsOnScreen(), std::vector<std::string>{"此功能尚未开放:请等待官方更新通知,或者使用私信方式改密"});
    dismissAlerts();

    fill(finder->phoneText(), "13800000000");
    fill(finder->pwdText(), "newpass1");
    finder->smsFindPwd();
    ui.settle();
    EXPECT_NE(frame->presentedViewController(), nullptr);
    EXPECT_EQ(asked.value("uid", ""), "10002");
    EXPECT_EQ(asked.value("name", ""), "系统管理员");
    EXPECT_EQ(asked.value("msg", ""),
        "管理员您好,我的密码丢失,请帮忙改密码,新密码:newpass1,我的手机号码:13800000000");
    // Waiting first gives a late request time to be recorded; otherwise the empty list would prove
    // nothing.
    waitUntilIdle();
    EXPECT_TRUE(sent("sns/send_msg").empty()) << "the finder itself sends nothing";
}

} // namespace
