/*
 * Drives the pages that bind a phone and an Alipay account, by typing, tapping and letting time
 * pass, against a test server with prepared replies. A test usually opens a page, queues the
 * reply, taps, waits for the visible result, and then reads the recorded requests, the stored
 * session or the next page's parameters. The phone page serves two flows, wallet binding and
 * community verification, which use different routes and end on different screens. The last
 * fixture uses the server's sample data instead, so that a code really sent is the one typed in.
 * Replies must be queued before the tap that needs them.
 */
#include "WithdrawTestSupport.h"

#include "support/SampleSecrets.h"
#include "wallet/accounts/AccountActions.h"
#include "wallet/accounts/MyIntegralViewController.h"
#include "wallet/public/WalletScreens.h"
#include "wallet/withdraw/HNPExaminePhoneNumVc.h"
#include "wallet/withdraw/WithdrawRequests.h"
#include "wallet/withdraw/WithdrawScreens.h"

#include "core/net/NetRequest.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <functional>
#include <regex>
#include <utility>
#include <vector>

namespace {

using namespace velmora::test;

// The verification flow uses these two routes; the wallet binding uses kCodeRoute and
// kBindPhoneRoute.
constexpr const char* kCommunityCode = "sms/send_c_sms";
constexpr const char* kVerify = "c/user_phone_verified";

// Adds a profile page to the common withdraw setup, since where the verification returns to
// depends on whether a profile lies beneath the phone page.
class PhoneBindingTest : public WithdrawTest {
protected:
    void SetUp() override
    {
        WithdrawTest::SetUp();
        // A plain controller is enough for the profile, because the tests recognise it by pointer
        // and not by its content.
        ScreenRouter::shared().registerRoute(
            routes::kMyProfile, [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
    }
    // The phone page over the profile (or over a plain screen without one).
    std::shared_ptr<HNPExaminePhoneNumVc> openPhone(bool verification, bool overProfile = true)
    {
        show(std::make_shared<ui::ViewController>());
        if (overProfile)
            ScreenRouter::shared().open(routes::kMyProfile, base::Json::object(), navigation);
        ui.settle();
        // Must be read after settling and before the phone page is pushed, while the screen
        // beneath is still the top one. Without a profile this is just the plain root screen.
        profile = top();
        HNPExaminePhoneNumVc::Params pageParams;
        // Selects the flow: true is the community verification, false the wallet binding.
        pageParams.otherJump = verification;
        pageParams.sum = "260.00";
        pageParams.currency_id = "4";
        pageParams.currency_type = "2";
        auto page = std::make_shared<HNPExaminePhoneNumVc>(std::move(pageParams));
        push(page);
        return page;
    }
    void fill(HNPExaminePhoneNumVc& page, const std::string& phone, const std::string& code)
    {
        page.phoneNumTextField()->setText(phone);
        page.smsCodeField()->setText(code);
    }
    // Reads the store anew on each call, so the checks see what was really saved and not what a
    // page still holds in memory.
    base::Json session() { return SQLDataBase().query().value_or(base::Json()); }

    // The screen beneath the phone page, set by openPhone and compared by pointer to prove a
    // return.
    std::shared_ptr<ui::ViewController> profile;
};

TEST_F(PhoneBindingTest, TheFieldsAreCheckedInOrderBeforeAnythingIsSent)
{
    // The phone is judged before the code: in the third row both are wrong and the phone's message
    // wins. The rows cover a number that is missing, one digit too long or starting with 2, then a
    // code that is missing, too short, not all digits or too long.
    struct Case {
        const char* phone;
        const char* code;
        const char* toast;
    } const cases[] = {
        {"", "123456", "请输入正确的手机号码"},
        {"135000000091", "123456", "请输入正确的手机号码"},
        {"23500000009", "", "请输入正确的手机号码"},
        {"13500000009", "", "请输入验证码"},
        {"13500000009", "12345", "验证码不正确"},
        {"13500000009", "12a456", "验证码不正确"},
        {"13500000009", "1234567", "验证码不正确"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "/" + c.code);
        auto page = openPhone(false);
        fill(*page, c.phone, c.code);
        ASSERT_TRUE(ui.tap("确定"));
        EXPECT_TRUE(shows(c.toast));
        // Neighbouring rows expect the same text, so a toast still up from one row would satisfy
        // the check of the next. Two seconds pass to keep them apart.
        run(2);
    }
    // The code button checks the phone too.
    auto page = openPhone(true);
    fill(*page, "2350000000", "");
    ASSERT_TRUE(ui.tap("获取验证码"));
    EXPECT_TRUE(shows("请输入正确的手机号码"));
    run(2);
    // Waiting first matters: a request just being sent would otherwise arrive after the counts
    // were read. The routes of both flows are checked, as pages of both kinds were opened.
    waitUntilIdle();
    EXPECT_TRUE(requests(kCodeRoute).empty());
    EXPECT_TRUE(requests(kCommunityCode).empty());
    EXPECT_TRUE(requests(kBindPhoneRoute).empty());
    EXPECT_TRUE(requests(kVerify).empty());
}

TEST_F(PhoneBindingTest, TheWalletBindingStoresThePhoneAndOpensTheAlipayPage)
{
    auto page = openPhone(false);
    EXPECT_TRUE(page->phoneNumTextField()->isFirstResponder());
    // This view shows only with a number filled in beforehand, as AKnownNumberIsFilledInAndLocked
    // checks.
    EXPECT_TRUE(page->bgView()->isHidden());
    fill(*page, "13500000010", "");
    server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 1}}));
    ASSERT_TRUE(ui.tap("获取验证码"));
    // The count starts when the reply has come, not at the tap, so this wait also guarantees that
    // the request is recorded and can be read below.
    ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    EXPECT_EQ(page->getSmsCodeBtn()->currentTitle(), "已发送(59s)");
    EXPECT_EQ(page->getSmsCodeBtn()->currentTitleColor(), ui::Color::rgb(63, 192, 0));
    EXPECT_TRUE(page->smsCodeField()->isFirstResponder());
    const base::Json codeRecord = base::parseJson(decipheredText(requests(kCodeRoute)[0])).value();
    EXPECT_EQ(codeRecord.value("phone", ""), "13500000010");
    EXPECT_EQ(codeRecord.value("secret_key", ""), "sms-sample-secret-23chr");
    // The title starts at 59, so 59 seconds take it to zero and bring the button back.
    run(59);
    EXPECT_EQ(page->getSmsCodeBtn()->currentTitle(), "重新获取验证码");
    EXPECT_EQ(page->getSmsCodeBtn()->currentTitleColor(), ui::Color::white(1));
    EXPECT_EQ(page->getSmsCodeBtn()->borderWidth(), 1) << "its green border stays";

    page->smsCodeField()->setText("246810");
    // Holding the reply keeps the request under way long enough to see the confirm button
    // disabled. The next page can open only after release().
    auto hold = std::make_shared<standin::Hold>();
    standin::Reply bound = standin::Reply::json({{"ret", 1}, {"msg", "绑定成功"}});
    bound.hold = hold;
    server().enqueue(kBindPhoneRoute, bound);
    ASSERT_TRUE(ui.tap("确定"));
    EXPECT_FALSE(page->commintBtn()->isEnabled()) << "a second confirm would bind twice";
    hold->release();
    ASSERT_TRUE(pumpUntil([&] { return std::dynamic_pointer_cast<HNPAddAliPayVc>(top()) != nullptr; }));
    const std::string record = decipheredText(requests(kBindPhoneRoute)[0]);
    // The first 42 characters reach just into the third key, so this fixes the order of the
    // deciphered record: code, phone, then a key beginning with "ap".
    EXPECT_EQ(record.substr(0, 42), R"({"code":"246810","phone":"13500000010","ap)");
    // Binding changes the phone and the verified mark inside the stored session; a save that
    // replaced the whole record would lose the session id and the member id.
    const base::Json stored = session();
    EXPECT_EQ(stored.value("phone", ""), "13500000010");
    EXPECT_EQ(stored.value("verified", ""), "1");
    EXPECT_EQ(stored.value("session_id", ""), "s9") << "the other keys stay";
    EXPECT_EQ(stored.value("phone_uid", ""), "20009");
    // The code just used goes along to the next page, which therefore needs no code field of its
    // own. Sum and currency type pass through unchanged from the phone page's parameters.
    auto alipay = std::dynamic_pointer_cast<HNPAddAliPayVc>(top());
    EXPECT_EQ(alipay->params().code, "246810");
    EXPECT_EQ(alipay->params().phoneNumber, "13500000010");
    EXPECT_EQ(alipay->params().sum, "260.00");
    EXPECT_EQ(alipay->params().currency_type, "2");
}

TEST_F(PhoneBindingTest, TheVerificationGoesToTheCommunityAndBackToTheProfile)
{
    auto page = openPhone(true);
    fill(*page, "13500000010", "");
    server().enqueue(kCommunityCode, standin::Reply::json({{"ret", 1}}));
    ASSERT_TRUE(ui.tap("获取验证码"));
    ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    // Unlike the wallet's code request, which is one enciphered record, this one carries its
    // values as separate parameters.
    const standin::Request code = requests(kCommunityCode).at(0);
    EXPECT_EQ(code.param("phone"), "13500000010");
    EXPECT_EQ(code.param("type"), "code");
    EXPECT_EQ(code.param("s_secret_key"), "sms-sample-secret-23chr");
    EXPECT_EQ(code.param("from"), "me");

    page->smsCodeField()->setText("135790");
    server().enqueue(kVerify, standin::Reply::json({{"ret", 1}}));
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(pumpUntil([&] { return !requests(kVerify).empty(); }));
    const standin::Request verify = requests(kVerify)[0];
    EXPECT_EQ(verify.method, "POST");
    EXPECT_EQ(verify.param("uid"), "20009");
    EXPECT_EQ(verify.param("code"), "") << "no plain code leaves the device";
    // The code and phone travel enciphered in the parameter "key"; if that cannot be read, the
    // empty record fails the two checks below.
    const base::Json record = base::parseJson(decipheredText(verify, "key")).value_or(base::Json());
    EXPECT_EQ(record.value("code", ""), "135790");
    EXPECT_EQ(record.value("phone", ""), "13500000010");
    ASSERT_TRUE(pumpUntil([&] { return shows("手机号绑定成功"); }));
    EXPECT_EQ(session().value("verified", ""), "1");
    // The success toast must be readable before the page leaves: the page is still there 1.4
    // seconds after the toast was seen, and has gone back to the profile by 2.6 seconds.
    run(1.4);
    EXPECT_EQ(top(), page);
    run(0.2);
    run(1);
    EXPECT_EQ(top(), profile);

    // Without a profile page the page stays.
    auto lone = openPhone(true, false);
    fill(*lone, "13500000010", "135790");
    server().enqueue(kVerify, standin::Reply::json({{"ret", 1}}));
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(pumpUntil([&] { return shows("手机号绑定成功"); }));
    // Longer than the 2.6 seconds within which the page above had gone back, so staying here is
    // not merely being early.
    run(3);
    EXPECT_EQ(top(), lone);
}

TEST_F(PhoneBindingTest, FailuresKeepTheFieldsAndTheStore)
{
    // A refusal shows the service's own message, a lost connection the general one. The last row
    // is valid JSON but an array instead of an object, and must be treated like a lost reply.
    struct Case {
        const char* name;
        bool verification;
        standin::Reply reply;
        const char* alert;
    } const cases[] = {
        {"wallet refused", false, standin::Reply::json({{"ret", 0}, {"msg", "验证码错误"}}), "验证码错误:"},
        {"wallet lost", false, standin::Reply::dropped(), "网络繁忙:"},
        {"verification refused", true, standin::Reply::json({{"ret", -1}, {"msg", "已绑定"}}), "已绑定:"},
        {"verification lost", true, standin::Reply::dropped(), "网络繁忙:"},
        {"not a reply", true, standin::Reply::json(base::Json::array({1, 2})), "网络繁忙:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPhone(c.verification);
        fill(*page, "13500000010", "123456");
        server().enqueue(c.verification ? kVerify : kBindPhoneRoute, c.reply);
        ASSERT_TRUE(ui.tap("确定"));
        ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_EQ(page->phoneNumTextField()->text(), "13500000010");
        EXPECT_EQ(page->smsCodeField()->text(), "123456");
        // These are the values the session had before, so a failed binding has written nothing.
        EXPECT_EQ(session().value("phone", ""), "13500000009");
        EXPECT_EQ(session().value("verified", ""), "0");
        EXPECT_TRUE(page->commintBtn()->isEnabled());
        // Closes the alert. If it stayed up, the wait for the next alert would end at once on the
        // old one.
        ASSERT_TRUE(ui.tap("确定"));
        // The code button comes back after a failed request too.
        server().enqueue(c.verification ? kCommunityCode : kCodeRoute, standin::Reply::dropped());
        // Called directly instead of through a tap, with the phone still in its field, so the code
        // request follows straight after the failed confirm.
        page->getSmsCodeBtnClick();
        ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"网络繁忙:"});
        EXPECT_TRUE(page->getSmsCodeBtn()->isUserInteractionEnabled());
        ASSERT_TRUE(ui.tap("确定"));
    }
}

TEST_F(PhoneBindingTest, AKnownNumberIsFilledInAndLocked)
{
    struct Case {
        const char* number;
        bool filled;
    } const cases[] = {{"13500000010", true}, {"1350000001", false}};
    // A full eleven-digit number is filled in and locked, with bgView shown and sepView hidden.
    // The ten-digit one is ignored, leaving an empty, editable field, so a bad number cannot lock
    // the member out.
    for (const Case& c : cases) {
        show(std::make_shared<ui::ViewController>());
        HNPExaminePhoneNumVc::Params pageParams;
        pageParams.otherJump = true;
        pageParams.verityPhoneNumberJump = true;
        pageParams.verityPhoneNumber = c.number;
        auto page = std::make_shared<HNPExaminePhoneNumVc>(std::move(pageParams));
        push(page);
        EXPECT_EQ(page->phoneNumTextField()->text(), c.filled ? c.number : "");
        EXPECT_EQ(page->phoneNumTextField()->isEnabled(), !c.filled);
        EXPECT_EQ(page->bgView()->isHidden(), !c.filled);
        EXPECT_EQ(page->sepView()->isHidden(), c.filled);
    }
}

// Opens the Alipay page directly with the parameters the phone page would hand over.
class AlipayBindingTest : public WithdrawTest {
protected:
    // Without a code the page builds its own code row and asks for one; with a code that row is
    // absent. The phone number is given either way.
    std::shared_ptr<HNPAddAliPayVc> openAlipay(std::optional<std::string> code)
    {
        show(std::make_shared<ui::ViewController>());
        HNPAddAliPayVc::Params pageParams;
        pageParams.code = std::move(code);
        pageParams.phoneNumber = "13500000010";
        pageParams.sum = "260.00";
        pageParams.currency_id = "4";
        pageParams.currency_type = "2";
        auto page = std::make_shared<HNPAddAliPayVc>(std::move(pageParams));
        push(page);
        return page;
    }
};

TEST_F(AlipayBindingTest, TheAccountIsSentAsTypedAndOpensTheForm)
{
    // sentCode is what the record must contain; in the first row it is also what gets typed. Three
    // spaces count as an account and are sent untrimmed. The mask hides the four middle digits of
    // a phone number, and in a mail address the name after its first letter, so "hua" becomes
    // "h**".
    struct Case {
        std::optional<std::string> code;
        const char* account;
        const char* sentCode;
        const char* masked;
    } const cases[] = {
        // Without a code handed over, the one typed goes.
        {std::nullopt, "13500000010", "135790", "135****0010"},
        {std::string("246810"), "   ", "246810", "   "},
        {std::string("246810"), "hua@example.com", "246810", "h**@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // Makes at(0) below the request of this round and not one left from an earlier case.
        server().clearRequests();
        auto page = openAlipay(c.code);
        EXPECT_EQ(page->smsCodeField() != nullptr, !c.code.has_value());
        if (page->smsCodeField())
            page->smsCodeField()->setText(c.sentCode);
        page->inputTextField()->setText(c.account);
        server().enqueue(kBindAlipayRoute, standin::Reply::json({{"ret", 1}}));
        ASSERT_TRUE(ui.tap("提交"));
        ASSERT_TRUE(pumpUntil(
            [&] { return std::dynamic_pointer_cast<TRMDepositProViewController>(top()) != nullptr; }));
        const base::Json record
            = base::parseJson(decipheredText(requests(kBindAlipayRoute).at(0))).value_or(base::Json());
        EXPECT_EQ(record.value("code", ""), c.sentCode);
        EXPECT_EQ(record.value("phone", ""), "13500000010");
        // The full account is sent and handed on to the form; masking affects only the label.
        EXPECT_EQ(record.value("alipay", ""), c.account);
        auto form = std::dynamic_pointer_cast<TRMDepositProViewController>(top());
        EXPECT_EQ(form->params().alipay, c.account);
        EXPECT_EQ(form->params().phoneNum, "13500000010");
        EXPECT_EQ(form->mailLabel()->text(), c.masked);
        EXPECT_EQ(form->accountMoneyLabel()->text(), "当前账户余额: ¥ 260.00");
    }
}

TEST_F(AlipayBindingTest, AnEmptyFieldOrAFailureStaysOnThePage)
{
    // One page serves the whole test, because a failure must leave it usable for the next attempt.
    auto page = openAlipay(std::string("246810"));
    ASSERT_TRUE(ui.tap("提交"));
    EXPECT_TRUE(shows("请输入支付宝账号"));
    run(2);
    // Lets a request that should not exist arrive before the list is found empty.
    waitUntilIdle();
    EXPECT_TRUE(requests(kBindAlipayRoute).empty());

    struct Case {
        standin::Reply reply;
        const char* alert;
    } const cases[] = {
        {standin::Reply::json({{"ret", 0}, {"msg", "账号格式不正确"}}), "账号格式不正确:"},
        {standin::Reply::dropped(), "网络繁忙:"},
    };
    for (const Case& c : cases) {
        page->inputTextField()->setText("abc");
        // Held, so the button is seen disabled while the request runs.
        auto answer = server().hold(kBindAlipayRoute, c.reply);
        ASSERT_TRUE(ui.tap("提交"));
        EXPECT_FALSE(page->submintBtn()->isEnabled());
        answer->release();
        ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        // The page stays on top with its text kept and its button enabled again, so the member can
        // correct the account and submit once more.
        EXPECT_EQ(top(), page);
        EXPECT_EQ(page->inputTextField()->text(), "abc");
        EXPECT_TRUE(page->submintBtn()->isEnabled());
        ASSERT_TRUE(ui.tap("确定"));
    }
}

TEST_F(AlipayBindingTest, WithoutACodeHandedOverTheBoundPhoneGetsOne)
{
    // No code is handed over, as when the phone was bound earlier and just the Alipay account is
    // missing.
    auto page = openAlipay(std::nullopt);
    ASSERT_TRUE(page->getSmsCodeBtn());
    page->inputTextField()->setText("hua@example.com");
    // No code typed, or one that cannot be a code: told, nothing sent.
    for (const char* typed : {"", "12345", "12345a"}) {
        SCOPED_TRACE(typed);
        page->smsCodeField()->setText(typed);
        ASSERT_TRUE(ui.tap("提交"));
        // An empty text is asked for and a malformed one called wrong: "12345" is too short, and
        // "12345a" has the right length but a letter in it.
        EXPECT_TRUE(shows(*typed ? "验证码不正确" : "请输入验证码"));
        run(2);
    }
    waitUntilIdle();
    EXPECT_TRUE(requests(kBindAlipayRoute).empty());

    // A refused code request leaves the button ready and says why.
    server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 0}}));
    ASSERT_TRUE(ui.tap("获取验证码"));
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    // The refusal came without a message, so the page falls back on its own text.
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"验证码发送失败:"});
    EXPECT_TRUE(page->getSmsCodeBtn()->isUserInteractionEnabled());
    EXPECT_FALSE(page->isCounting());
    ASSERT_TRUE(ui.tap("确定"));

    // The wallet's code goes to the bound phone, and the button counts down.
    server().clearRequests();
    server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 1}}));
    ASSERT_TRUE(ui.tap("获取验证码"));
    ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    const base::Json codeRecord = base::parseJson(decipheredText(requests(kCodeRoute).at(0))).value();
    EXPECT_EQ(codeRecord.value("phone", ""), "13500000010");
    EXPECT_EQ(codeRecord.value("secret_key", ""), "sms-sample-secret-23chr");
    EXPECT_EQ(page->getSmsCodeBtn()->currentTitle(), "已发送(59s)");
    EXPECT_FALSE(page->getSmsCodeBtn()->isUserInteractionEnabled());
    EXPECT_TRUE(page->smsCodeField()->isFirstResponder());
    // After the full count the same button can ask for another code.
    run(59);
    EXPECT_EQ(page->getSmsCodeBtn()->currentTitle(), "重新获取验证码");
    EXPECT_TRUE(page->getSmsCodeBtn()->isUserInteractionEnabled());
    EXPECT_FALSE(page->isCounting());
}

// Both binding pages count down in the same code row: covering the page stops the count where it
// stands, and a page gone leaves nothing ticking.
TEST_F(AlipayBindingTest, TheCountStopsWhenEitherPageIsCoveredOrGone)
{
    // A common handle on two page classes, so one loop can test both. counting holds its page
    // strongly, which matters when the page is meant to go away.
    struct Page {
        std::shared_ptr<ui::ViewController> screen;
        std::shared_ptr<ui::Button> button;
        std::function<bool()> counting;
    };
    auto phonePage = [this] {
        show(std::make_shared<ui::ViewController>());
        auto page = std::make_shared<HNPExaminePhoneNumVc>(HNPExaminePhoneNumVc::Params{});
        push(page);
        // The phone page needs a valid number before its code button sends anything; the Alipay
        // page already has its phone from the parameters.
        page->phoneNumTextField()->setText("13500000010");
        return Page{page, page->getSmsCodeBtn(), [page] { return page->isCounting(); }};
    };
    auto alipayPage = [this] {
        auto page = openAlipay(std::nullopt);
        return Page{page, page->getSmsCodeBtn(), [page] { return page->isCounting(); }};
    };
    const std::vector<std::pair<const char*, std::function<Page()>>> pages
        = {{"phone", phonePage}, {"alipay", alipayPage}};
    for (const auto& [name, open] : pages) {
        SCOPED_TRACE(name);
        Page page = open();
        server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 1}}));
        ASSERT_TRUE(ui.tap("获取验证码"));
        ASSERT_TRUE(pumpUntil(page.counting));
        run(2);
        // Two seconds into a count that starts at 59.
        EXPECT_EQ(page.button->currentTitle(), "已发送(57s)");
        // Covers the page while it stays alive in the stack. Five seconds later the title must
        // still read 57, so the ticking has really stopped.
        push(std::make_shared<ui::ViewController>());
        EXPECT_FALSE(page.counting());
        run(5);
        EXPECT_EQ(page.button->currentTitle(), "已发送(57s)");

        // Counting, then gone with its stack: no tick reaches it.
        page = open();
        server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 1}}));
        ASSERT_TRUE(ui.tap("获取验证码"));
        ASSERT_TRUE(pumpUntil(page.counting));
        // A weak pointer watches the page without keeping it alive.
        const std::weak_ptr<ui::ViewController> weak = page.screen;
        // The handle, the window's root and the navigation stack must all let go. While one of
        // them held the page, it would live on and the check below would fail.
        page = {};
        window->setRootViewController(std::make_shared<ui::ViewController>());
        navigation.reset();
        // Time for three ticks: one still scheduled would come now, with the page gone. If the
        // count itself kept the page alive, the pointer would not have expired.
        run(3);
        EXPECT_TRUE(weak.expired());
    }
}

// A page shown again counts the time it was covered: the button shows the seconds really left and
// goes on from there, or takes a tap for a new code when they ran out meanwhile.
TEST_F(AlipayBindingTest, ACoveredCountGoesOnFromTheRealTimeWhenShownAgain)
{
    // The screen itself is not needed here, but the page still lives as long as counting does,
    // since that function holds it.
    struct Page {
        std::shared_ptr<ui::Button> button;
        std::function<bool()> counting;
    };
    auto phonePage = [this] {
        show(std::make_shared<ui::ViewController>());
        auto page = std::make_shared<HNPExaminePhoneNumVc>(HNPExaminePhoneNumVc::Params{});
        push(page);
        page->phoneNumTextField()->setText("13500000010");
        return Page{page->getSmsCodeBtn(), [page] { return page->isCounting(); }};
    };
    auto alipayPage = [this] {
        auto page = openAlipay(std::nullopt);
        return Page{page->getSmsCodeBtn(), [page] { return page->isCounting(); }};
    };
    const std::vector<std::pair<const char*, std::function<Page()>>> pages
        = {{"phone", phonePage}, {"alipay", alipayPage}};
    // The page is covered with 57 seconds left. After 5 more, 52 are left and the next tick is a
    // whole second away. After 3.5, 53.5 are left, shown rounded up as 54, and half a second
    // brings 53. After 56.5, the half second left shows as 1 and the next tick ends the count.
    // From 57 on nothing is left.
    struct Case {
        double covered; // seconds, from 2 seconds into the count
        const char* shownAgain;
        double untilNextTick; // 0: the button is ready again
        const char* afterThatTick;
    };
    const Case cases[] = {
        {5, "已发送(52s)", 1, "已发送(51s)"},
        {3.5, "已发送(54s)", 0.5, "已发送(53s)"},
        {56.5, "已发送(1s)", 0.5, "重新获取验证码"},
        {57, "重新获取验证码", 0, nullptr},
        {300, "重新获取验证码", 0, nullptr},
    };
    for (const auto& [name, open] : pages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " covered " + std::to_string(c.covered));
            Page page = open();
            server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 1}}));
            ASSERT_TRUE(ui.tap("获取验证码"));
            ASSERT_TRUE(pumpUntil(page.counting));
            run(2);
            push(std::make_shared<ui::ViewController>());
            run(c.covered);
            // Without animation the page is shown again at once, so no extra time blurs the
            // half-second cases.
            navigation->popViewController(false);
            ui.settle();
            EXPECT_EQ(page.button->currentTitle(), c.shownAgain);
            if (c.untilNextTick > 0) {
                EXPECT_TRUE(page.counting());
                // Showing the page again must not free the button while seconds are left.
                EXPECT_FALSE(page.button->isUserInteractionEnabled());
                // No tick comes early.
                run(c.untilNextTick - 0.25);
                // Checked a quarter second before the tick is due. A count restarted with whole
                // seconds on return would fail the half-second cases after the next step.
                EXPECT_EQ(page.button->currentTitle(), c.shownAgain);
                run(0.25);
                EXPECT_EQ(page.button->currentTitle(), c.afterThatTick);
            }
            // Sooner or later the count ends and the button asks for a new code.
            run(60);
            EXPECT_EQ(page.button->currentTitle(), "重新获取验证码");
            EXPECT_TRUE(page.button->isUserInteractionEnabled());
            EXPECT_FALSE(page.counting());
            // Clears the first code request, so the count of one below means that the tap sent
            // exactly one new request.
            server().clearRequests();
            server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 1}}));
            ASSERT_TRUE(ui.tap("重新获取验证码"));
            ASSERT_TRUE(pumpUntil(page.counting));
            EXPECT_EQ(requests(kCodeRoute).size(), 1u);
            // The new count begins at 59 again and takes nothing over from the old one.
            EXPECT_EQ(page.button->currentTitle(), "已发送(59s)");
        }
    }
}

// A sample member whose phone is bound and whose Alipay is not binds it from the account page, with a
// code the stand-in sends to that phone.
class SampleAlipayBindingTest : public WithdrawTest {
protected:
    void SetUp() override
    {
        WithdrawTest::SetUp();
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
        wallet::registerScreens();
        // The stored session must name the sample member before it is renewed; the requests
        // further down depend on that renewal having succeeded.
        ASSERT_TRUE(SQLDataBase().save(
            {{"phone_uid", kMember}, {"phone", kPhone}, {"safe_md5", sampleSafe(kMember)}}));
        std::optional<bool> renewed;
        NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
        // The callback writes to a local variable, so the wait has to finish before SetUp goes on.
        ASSERT_TRUE(pumpUntil([&] { return renewed.has_value(); }));
        ASSERT_TRUE(*renewed);
        // The phone bound through the wallet's own requests, as the phone page binds it.
        auto bindPhone = withdrawactions::BindPhone::of(sentCode([this] {
            if (auto request = withdrawactions::WalletCode::of(kPhone))
                send(*request);
        }),
            kPhone);
        ASSERT_TRUE(bindPhone);
        ASSERT_TRUE(send(*bindPhone));
    }

    // Runs `ask` and reads the code the stand-in printed for the member's phone ("" when none).
    std::string sentCode(const std::function<void()>& ask)
    {
        // The code is printed at Info level, so that level is switched on during the capture and
        // the former one put back afterwards.
        const base::LogLevel level = base::minimumLogLevel();
        base::setMinimumLogLevel(base::LogLevel::Info);
        ::testing::internal::CaptureStderr();
        // Has to wait for its own request to complete, because the capture ends as soon as it
        // returns and a later line would be missed.
        ask();
        const std::string log = ::testing::internal::GetCapturedStderr();
        base::setMinimumLogLevel(level);
        std::smatch match;
        static const std::regex line("the SMS for (\\d+) reads (\\d+)");
        // The first matching line must name the member's phone; a code for another number counts
        // as none.
        return std::regex_search(log, match, line) && match[1] == kPhone ? std::string(match[2]) : "";
    }
    // Sends an action and waits for its outcome. True means it was answered and done; a refusal
    // and a missing answer both give false.
    template <typename Action> bool send(const Action& action)
    {
        std::optional<bool> done;
        // The result is kept in a variable so that it lasts until the wait below is over.
        auto task = ActionRequest::send(
            action, [&](const ActionResult<typename Action::Data>& result) { done = result.isDone(); });
        return pumpUntil([&] { return done.has_value(); }) && *done;
    }
    // The wallet's own word on the member's bindings.
    accountactions::AccountInfoReply accountInfo()
    {
        std::optional<accountactions::AccountInfoReply> info;
        auto task = ActionRequest::send(accountactions::FetchAccountInfo{"4", "2"},
            [&](const ActionResult<accountactions::AccountInfoReply>& result) { info = result.data(); });
        // A missing answer is reported here but does not stop the test; the caller then gets a
        // default reply.
        EXPECT_TRUE(pumpUntil([&] { return info.has_value(); }));
        return info.value_or(accountactions::AccountInfoReply());
    }

    static constexpr const char* kMember = "20010";
    static constexpr const char* kPhone = "13500000010";
};

TEST_F(SampleAlipayBindingTest, TheAccountPageBindsAlipayWithACodeToTheBoundPhone)
{
    // Makes sure the starting state is right, since with other bindings the account page could
    // lead elsewhere.
    const accountactions::AccountInfoReply before = accountInfo();
    ASSERT_TRUE(before.phoneBound);
    ASSERT_FALSE(before.alipayBound);
    show(std::make_shared<ui::ViewController>());
    auto account = std::make_shared<MyIntegralViewController>("4", "A2", "2", "余额", "260.00");
    push(account);
    // With the phone bound and Alipay not, this must skip the phone page and open the Alipay page
    // directly.
    account->depositButtonClick();
    ASSERT_TRUE(pumpUntil([&] { return std::dynamic_pointer_cast<HNPAddAliPayVc>(top()) != nullptr; }));
    ui.settle();
    auto page = std::dynamic_pointer_cast<HNPAddAliPayVc>(top());
    EXPECT_EQ(page->params().phoneNumber, kPhone);
    // No code came along, so the page must offer its own code field.
    ASSERT_TRUE(page->smsCodeField());

    page->inputTextField()->setText("hua@example.com");
    // An ASSERT inside the function leaves only that function, so a failure there is caught by the
    // length check that follows. Waiting for the count ensures the code was printed before the
    // capture ends.
    const std::string code = sentCode([&] {
        ASSERT_TRUE(ui.tap("获取验证码"));
        ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    });
    ASSERT_EQ(code.size(), 6u);
    page->smsCodeField()->setText(code);
    ASSERT_TRUE(ui.tap("提交"));
    ASSERT_TRUE(
        pumpUntil([&] { return std::dynamic_pointer_cast<TRMDepositProViewController>(top()) != nullptr; }));
    EXPECT_TRUE(alertsOnScreen().empty());
    // Asked anew from the service, so this proves that the binding was stored there and not merely
    // shown by the page.
    const accountactions::AccountInfoReply after = accountInfo();
    EXPECT_TRUE(after.alipayBound);
    EXPECT_EQ(after.boundAlipay, "hua@example.com");
}

} // namespace
