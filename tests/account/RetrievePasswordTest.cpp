/*
 * Tests the password reset page both ways it is reached: pushed by the login page, and presented
 * while a payment sheet waits. The SMS code is asked for in stages: the phone's form is checked,
 * then the server is asked whether it is registered, then the member confirms and the code request
 * goes out. Tests may call requestAuthCode to enter at the last stage. Saving the new password
 * runs through the button title, from sending to success or back, and success leaves the page
 * after a delay the tests step through by hand.
 */
#include "AccountTestSupport.h"

#include "account/login/NewLoginContoller.h"
#include "account/password/KRRetrievePassword.h"
#include "account/public/AccountScreens.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "wallet/public/HNPTradeWindow.h"

#include <functional>

using namespace velmora::test;

namespace {

// The server knows this number as a member's, unlike 13711112222 further down, which it reports as
// not registered.
constexpr const char* kRegisteredPhone = "13800000000";

class RetrievePasswordTest : public AccountTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the account screens are registered, both before a
        // test opens a page.
        AccountTest::SetUp();
        account::registerScreens();
    }
    // The reset page as the login page's forgot button pushes it.
    void showFromLogin()
    {
        NewLoginContoller::tologinWithVC(root, false);
        ui.settle();
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        ASSERT_TRUE(navigation);
        // Kept to compare identity later: going back must uncover this very controller, not a new
        // login page.
        login = navigation->topViewController();
        std::static_pointer_cast<NewLoginContoller>(login)->clickForgitPwd();
        ui.settle();
        page = std::dynamic_pointer_cast<KRRetrievePassword>(navigation->topViewController());
        ASSERT_TRUE(page);
        // The reset page shows the navigation bar and the login page hides it, so each move
        // between them has to switch it.
        EXPECT_FALSE(navigation->isNavigationBarHidden());
    }
    void fillForm(const std::string& phone, const std::string& code, const std::string& password)
    {
        fill(page->phoneNumber(), phone);
        fill(page->smsPassword(), code);
        fill(page->password(), password);
    }
    std::string title() const { return page->sendBtn()->currentTitle(); }
    std::string codeTitle() const { return page->authCodeBtn()->currentTitle(); }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::ViewController> login;
    std::shared_ptr<KRRetrievePassword> page;
};

TEST_F(RetrievePasswordTest, ChecksTheFormInOrderBeforeSending)
{
    showFromLogin();
    struct Case {
        std::string phone, code, password, alert;
    };
    // The first faulty field decides the alert. In the second row code and password are fine and
    // the ten-digit phone is refused; in the third the five-digit code is reported although the
    // password is empty too. The fourth reaches the password check, where five characters are too
    // few.
    const Case cases[] = {
        {"", "", "", ":请输入手机号！"},
        {"1380000000", "123456", "secret1", ":请输入手机号！"},
        {kRegisteredPhone, "12345", "", ":请输入验证码！"},
        {kRegisteredPhone, "123456", "12345", ":请输入密码！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        fillForm(c.phone, c.code, c.password);
        page->sendAction(page->sendBtn());
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_EQ(title(), "确定");
        dismissAlerts();
    }
    waitUntilIdle();
    EXPECT_TRUE(sent("c/reback_user_pwd").empty());
}

TEST_F(RetrievePasswordTest, AsksForACodeOnlyForARegisteredPhone)
{
    showFromLogin();
    // Too short: nothing is asked.
    fill(page->phoneNumber(), "1380000000");
    // This alert is there without waiting, since the length is checked on the page before the
    // server is asked.
    page->clickedAuthCodeBtn();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:请输入手机号！"});
    dismissAlerts();

    // Unknown to the service, and a "ret" other than 1.
    fill(page->phoneNumber(), "13711112222");
    page->clickedAuthCodeBtn();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:该手机号未注册"});
    dismissAlerts();
    // A queued reply answers one request. The same phone asked again further down gets the
    // server's own answer and reaches the confirmation.
    server().enqueue("c/is_registed", standin::Reply::json({{"ret", 2}, {"msg", "稍后再试"}}));
    fill(page->phoneNumber(), kRegisteredPhone);
    page->clickedAuthCodeBtn();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:稍后再试"});
    dismissAlerts();
    waitUntilIdle();
    // Checked after all three refusals together: short phone, unknown phone and "ret" 2 each stop
    // before the code request.
    EXPECT_TRUE(sent("sms/send_c_sms2").empty());

    // Registered: confirmed, then sent enciphered.
    page->clickedAuthCodeBtn();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(
        alertsOnScreen(), std::vector<std::string>{":我们将发送 验证码 短信到这个号码：+86 13800000000"});
    // The newest of several such requests; the unknown phone and the queued refusal were asked
    // about earlier.
    EXPECT_EQ(sent("c/is_registed").back().param("phone"), kRegisteredPhone);
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();
    ASSERT_TRUE(pumpUntil([&] { return codeTitle() == "60"; }));
    auto requests = sent("sms/send_c_sms2");
    ASSERT_EQ(requests.size(), 1u);
    // The phone travels inside the enciphered "key" parameter and must not also appear in the
    // open.
    EXPECT_FALSE(requests[0].hasParam("phone"));
    const base::Json record = decipher(requests[0].param("key"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"app_kind", "phone"}));
    EXPECT_EQ(record["phone"], kRegisteredPhone);
}

TEST_F(RetrievePasswordTest, CountdownStaysTappableAndRestartsOnAFurtherCode)
{
    showFromLogin();
    fill(page->phoneNumber(), kRegisteredPhone);
    // Skips the registration check and the confirmation, as this test is about the countdown
    // alone.
    page->requestAuthCode();
    ASSERT_TRUE(pumpUntil([&] { return codeTitle() == "60"; }));
    // Unlike the button on the registration page, this one stays enabled during the countdown,
    // which makes a second request possible while the first is still counting.
    EXPECT_TRUE(page->authCodeBtn()->isEnabled());
    advance(10);
    EXPECT_EQ(codeTitle(), "50");

    page->requestAuthCode();
    // The title stood at 50, so "60" shows that the second code was accepted and the count
    // restarted.
    ASSERT_TRUE(pumpUntil([&] { return codeTitle() == "60"; }));
    // If the first timer were still running, one second would take off two and the title would
    // read 58.
    advance(1);
    EXPECT_EQ(codeTitle(), "59") << "one countdown, not two on the same title";
    // From 59, another 59 seconds reach 0, and one more ends the countdown and puts up "发送".
    advance(59);
    EXPECT_EQ(codeTitle(), "0");
    advance(1);
    EXPECT_EQ(codeTitle(), "发送");
    EXPECT_FALSE(page->isCountingDown());

    // A refused code leaves the title alone.
    server().enqueue("sms/send_c_sms2", standin::Reply::json({{"ret", 0}, {"msg", "太频繁"}}));
    page->requestAuthCode();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"发送失败:太频繁"});
    EXPECT_EQ(codeTitle(), "发送");
}

TEST_F(RetrievePasswordTest, AnOverlongPhoneIsRefusedWithoutSending)
{
    showFromLogin();
    fill(page->phoneNumber(), std::string(1100, '1'));
    // The alert is on screen as soon as the call returns, so the 1100 digits are refused on the
    // device. The empty request list below confirms it.
    page->requestAuthCode();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"发送失败:原因:输入内容过长"});
    waitUntilIdle();
    EXPECT_TRUE(sent("sms/send_c_sms2").empty());
}

TEST_F(RetrievePasswordTest, NewPasswordRefusalsAndFailuresReturnTheTitle)
{
    showFromLogin();
    struct Case {
        // Empty means that nothing is queued and the server judges the form itself.
        std::optional<standin::Reply> reply;
        std::string alert;
    };
    // Three kinds of failure share one alert title: the server's own refusal of the code, a
    // scripted refusal whose "ret" is the string "0" rather than a number, and a connection that
    // drops without a reply.
    const Case cases[] = {
        {std::nullopt, "失败:验证码错误"}, // the sample community checks the code
        {standin::Reply::json({{"ret", "0"}, {"msg", "已过期"}}), "失败:已过期"},
        {standin::Reply::dropped(), "失败:请检查网络连接"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        if (c.reply)
            server().enqueue("c/reback_user_pwd", *c.reply);
        fillForm(kRegisteredPhone, "000000", "new secret");
        page->sendAction(page->sendBtn());
        // The sending title is set within the call, before a reply can arrive; each failure then
        // has to put "确定" back.
        EXPECT_EQ(title(), "发送中...");
        ASSERT_TRUE(waitForAlertOr(nullptr));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_EQ(title(), "确定");
        // The password typed stays in the field after a failure, so the member can try again
        // without entering it anew.
        EXPECT_EQ(page->password()->text(), "new secret");
        dismissAlerts();
    }
    // The first of three requests; the form was filled alike on each turn.
    const auto request = sent("c/reback_user_pwd").at(0);
    EXPECT_EQ(request.param("phone"), kRegisteredPhone);
    EXPECT_EQ(request.param("new_pwd"), "new secret") << "the service reads it as typed";
    EXPECT_EQ(request.param("is_self"), "yes");
    EXPECT_EQ(request.param("sms_code"), "000000");
}

TEST_F(RetrievePasswordTest, SuccessReturnsToTheLoginPageAfterASecondAndAHalf)
{
    showFromLogin();
    // A "ret" of 2 counts as success here, as does 1 in the payment sheet test, while 0 is a
    // failure.
    server().enqueue("c/reback_user_pwd", standin::Reply::json({{"ret", 2}, {"msg", "ok"}}));
    fill(page->phoneNumber(), kRegisteredPhone);
    // Starts a countdown on purpose, so the check after success can show that it is stopped and
    // not left running during the wait.
    page->requestAuthCode();
    ASSERT_TRUE(pumpUntil([&] { return page->isCountingDown(); }));
    fillForm(kRegisteredPhone, "123456", "new secret");
    page->sendAction(page->sendBtn());
    ASSERT_TRUE(pumpUntil([&] { return title() == "找回密码成功"; }));
    EXPECT_FALSE(page->isCountingDown());
    // The delay is tested from both sides: at 1.4 seconds the reset page is still on top, and the
    // further 0.1 completes the 1.5 after which it is popped.
    advance(1.4);
    EXPECT_EQ(navigation->topViewController(), page);
    advance(0.1);
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), login);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(alertsOnScreen().empty());
}

TEST_F(RetrievePasswordTest, FromThePaymentSheetItReturnsToTheSheet)
{
    auto trade = HNPTradeWindow::shareWindow();
    auto sheet = std::make_shared<ui::ViewController>();
    // A plain controller with a size of its own is enough for the sheet; the test follows its
    // identity, not its content.
    sheet->view()->setFrame({0, 0, 320, 300});
    trade->setNoDellocVcForTesting(sheet);
    trade->showNoDellocVc();
    ui.settle();
    // Hiding keeps the sheet in its window and turns the window's alpha to 0, so the reset page
    // can be shown and the same sheet brought back afterwards.
    trade->hideNoDellocVc();
    ui.settle();
    EXPECT_EQ(trade->alpha(), 0) << "the sheet waits, invisible";

    // Built through the factory with "keyWindow" set, the mark that the page was opened from the
    // payment sheet and has to return there.
    page = std::dynamic_pointer_cast<KRRetrievePassword>(
        ui::Factories::shared().instantiateController(KRRetrievePassword::kScene, {{"keyWindow", true}}));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isKeyWindow());
    HNPTradeWindow::presentFullScreenWithVc(std::make_shared<ui::NavigationController>(page));
    ui.settle();
    ASSERT_TRUE(root->presentedViewController());

    server().enqueue("c/reback_user_pwd", standin::Reply::json({{"ret", 1}}));
    fillForm(kRegisteredPhone, "123456", "new secret");
    page->sendAction(page->sendBtn());
    ASSERT_TRUE(pumpUntil([&] { return title() == "找回密码成功"; }));
    advance(1.5);
    ui.settle();
    // Here the page ends by being dismissed from root instead of popped, and the trade window
    // becomes visible again with the sheet it held.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(trade->alpha(), 1);
    EXPECT_EQ(trade->noDellocVcForTesting(), sheet);
    EXPECT_TRUE(trade->isVisible());
}

TEST_F(RetrievePasswordTest, ShowPasswordButtonTogglesByItsTag)
{
    showFromLogin();
    auto button = page->displayPwdBtn();
    EXPECT_TRUE(page->password()->secureTextEntry);
    // The button's tag holds the state: 0 means hidden, and a tap shows the text and sets 1; the
    // next tap hides it and sets 0.
    page->clickDisplayPwdBtn(button);
    EXPECT_FALSE(page->password()->secureTextEntry);
    EXPECT_EQ(button->tag(), 1);
    page->clickDisplayPwdBtn(button);
    EXPECT_TRUE(page->password()->secureTextEntry);
    EXPECT_EQ(button->tag(), 0);
    // A tag that is neither 0 nor 1 must not reveal the password.
    button->setTag(5);
    page->clickDisplayPwdBtn(button);
    EXPECT_TRUE(page->password()->secureTextEntry);
}

// However the member goes back from the reset page, the login page has no bar and sits at the top.
TEST_F(RetrievePasswordTest, TheLoginPageComesBackWithoutTheBar)
{
    struct Case {
        const char* name;
        std::function<void()> goBack;
    };
    // The lambdas capture the fixture and read page when called, so they act on the page that
    // showFromLogin opens in that turn, after this array was built.
    const Case cases[] = {
        {"its back button", [this] { page->back(); }},
        {"an edge swipe",
            [this] {
                // Starts two points from the left edge and runs across to 300, far enough to
                // complete the way back.
                ui.swipe({2, 300}, {300, 300});
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showFromLogin();
        c.goBack();
        ui.settle();
        ASSERT_EQ(navigation->topViewController(), login);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        // A top at 0 means that no space was left where the bar had been.
        EXPECT_EQ(ui.frameOf(*login->view()).minY(), 0);
        // Closes the whole flow, since the next case presents a new one on the same root.
        navigation->dismissViewController(false);
        ui.settle();
    }
}

} // namespace
