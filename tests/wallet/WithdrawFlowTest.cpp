#include "WithdrawTestSupport.h"

#include "wallet/accounts/MyIntegralViewController.h"
#include "wallet/withdraw/WithdrawScreens.h"

#include "support/LongWordsLanguage.h"

#include "ui/Label.h"

namespace {

using namespace velmora::test;

// The account page with the withdraw form over it.
class WithdrawFormTest : public WithdrawTest {
protected:
    // The account page goes in first and the form is pushed over it, so each call starts from a
    // fresh stack. The phone argument changes just phoneNum; alipay stays a full number, which
    // lets a test shorten the phone without touching the account.
    std::shared_ptr<TRMDepositProViewController> openForm(
        const std::string& sum, const std::string& phone = "13500000009")
    {
        show(std::make_shared<MyIntegralViewController>("4", "a9", "2", "元"));
        TRMDepositProViewController::Params formParams;
        formParams.sum = sum;
        formParams.alipay = "13500000009";
        formParams.phoneNum = phone;
        formParams.currency_id = "4";
        formParams.currency_type = "2";
        auto form = std::make_shared<TRMDepositProViewController>(std::move(formParams));
        push(form);
        return form;
    }
    // The cast gives null when another page is on top, so the same call both fetches the code page
    // and tells whether it has opened.
    std::shared_ptr<HNPExamineCodeSmsVc> codePage() const
    {
        return std::dynamic_pointer_cast<HNPExamineCodeSmsVc>(top());
    }
    // The code page after the form passed `amount`; its first code request answered with `codeReply`.
    std::shared_ptr<HNPExamineCodeSmsVc> openCodePage(
        const std::string& phone = "13500000009", base::Json codeReply = {{"ret", 1}, {"msg", "ok"}})
    {
        auto form = openForm("350.00", phone);
        // The page asks for its code by itself shortly after it appears, so the answer has to be
        // waiting before deposit() opens the page. With a ten-digit phone no request goes out and
        // this reply stays unused.
        server().enqueue(kCodeRoute, standin::Reply::json(codeReply));
        form->moneyTextField()->setText("100");
        form->deposit();
        ui.settle();
        auto page = codePage();
        // A fatal ASSERT needs a function returning void, so this one reports the failure and
        // still hands the null back to the caller.
        EXPECT_TRUE(page);
        return page;
    }
    // Sends one key at a time, as a member would, in contrast to ui.type with a longer string,
    // which delivers the whole run at once.
    void typeDigits(const std::string& digits)
    {
        for (char digit : digits)
            ui.type(std::string(1, digit));
    }
    // The code is complete: the page asks the login password, and `check` answers its check.
    void givePassword(HNPExamineCodeSmsVc& page, const std::string& password = "velmora9",
        base::Json check = {{"ret", 1}, {"msg", "ok"}})
    {
        // A failed ASSERT here leaves this helper but not the test that called it, which goes on
        // with its next line.
        ASSERT_TRUE(pumpUntil([&] { return page.passwordAlert() != nullptr; }));
        ui.settle();
        auto alert = page.passwordAlert();
        ASSERT_EQ(alert->textFields().size(), 1u);
        EXPECT_TRUE(alert->textFields()[0]->secureTextEntry);
        // Tapping 确定 sends the password to be checked, so the answer is queued first. The text is
        // typed without touching the field, which therefore needs the focus already.
        server().enqueue(kPasswordCheckAction, standin::Reply::json(check));
        ui.type(password);
        ASSERT_TRUE(ui.tap("确定"));
        ui.settle();
    }
    // Requests for this action are looked up on the server directly and their pwd parameter is
    // read as it stands, while the code and withdrawal bodies are deciphered first.
    static constexpr const char* kPasswordCheckAction = "c/verification_pwd";
};

TEST_F(WithdrawFormTest, TheBalanceLineWarnsAndComesBack)
{
    auto form = openForm("100.00");
    EXPECT_TRUE(form->moneyTextField()->isFirstResponder()) << "the keyboard is up at once";
    EXPECT_EQ(form->mailLabel()->text(), "135****0009");
    EXPECT_EQ(form->accountMoneyLabel()->text(), "当前账户余额: ¥ 100.00");

    // One fen over the balance of 100.00 is enough to swap the balance line for the red warning
    // and to hide the withdraw-all button.
    ui.type("100.01");
    EXPECT_EQ(form->accountMoneyLabel()->text(), "输入金额超过账户余额");
    EXPECT_EQ(form->accountMoneyLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    EXPECT_TRUE(form->allDepositBtn()->isHidden());
    // Leaves 100.0 in the field, which equals the balance. An equal amount is allowed, so the
    // line, its grey and the button return.
    ui.press(ui::Key::Backspace);
    EXPECT_EQ(form->accountMoneyLabel()->text(), "当前账户余额: ¥ 100.00");
    EXPECT_EQ(form->accountMoneyLabel()->textColor(), ui::Color::rgb(153, 153, 153));
    EXPECT_FALSE(form->allDepositBtn()->isHidden());
}

TEST_F(WithdrawFormTest, TheWithdrawButtonChecksTheRewrittenAmount)
{
    // The amount is rewritten to two decimals before it is judged. Thus abc becomes 0.00 and is
    // refused as zero, and 100.001 is cut to 100.00, which no longer exceeds the balance of 100.00
    // and passes. The empty field is refused first and stays empty.
    struct Case {
        const char* typed;
        const char* toast; // nullptr: the code page opens
        const char* field;
    } const cases[] = {
        {"", "请输入提现金额", ""},
        {"abc", "提现金额不能为0", "0.00"},
        {"100.01", "提现金额不能大于余额", "100.01"},
        {"100.001", nullptr, "100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto form = openForm("100.00");
        form->moneyTextField()->setText(c.typed);
        ASSERT_TRUE(ui.tap("提现"));
        // Checked for refused and accepted amounts alike, because the rewriting shows in the field
        // even when the form stays open.
        EXPECT_EQ(form->moneyTextField()->text(), c.field);
        if (c.toast) {
            EXPECT_TRUE(shows(c.toast));
            EXPECT_EQ(top(), form);
        } else {
            ASSERT_TRUE(codePage());
            // The next page must receive the rewritten text, not what was typed: 100.00 for
            // 100.001.
            EXPECT_EQ(codePage()->params().withdraw_money, c.field);
        }
        run(2);
    }
}

TEST_F(WithdrawFormTest, WithdrawAllTakesTheBalanceAsHandedOver)
{
    // From 16777216 upward a 32-bit float holds just even whole numbers. 16777217.01 and
    // 16777217.02 would both become 16777218 and compare as equal, so this balance shows whether
    // the fen survive.
    auto form = openForm("16777217.01");
    ASSERT_TRUE(ui.tap("全部提现"));
    EXPECT_EQ(form->moneyTextField()->text(), "16777217.01");
    form->moneyTextField()->setText("16777217.02");
    form->deposit();
    EXPECT_TRUE(shows("提现金额不能大于余额")) << "a float would take the fen for equal";
    run(2);
    // Puts the balance back in place of the refused amount. It equals the limit, so the same
    // deposit() now passes and hands the sum on unrounded.
    form->allDeposit();
    form->deposit();
    ui.settle();
    ASSERT_TRUE(codePage());
    EXPECT_EQ(codePage()->params().withdraw_money, "16777217.01");
    EXPECT_EQ(codePage()->params().phoneNum, "13500000009");
    EXPECT_EQ(codePage()->params().alipay, "13500000009");
}

TEST_F(WithdrawFormTest, TheCodeIsRequestedByItselfAndCountsDown)
{
    auto page = openCodePage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->inputTextFieldView()->isFirstResponder());
    // Brackets the page's own delay: after 0.2 seconds nothing has been asked, and with 0.1 more
    // the request may go out.
    run(0.2);
    EXPECT_TRUE(requests(kCodeRoute).empty());
    run(0.1);
    // The count starts on the server's answer rather than on the request, so the test waits for it
    // before reading the title.
    ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    ASSERT_EQ(requests(kCodeRoute).size(), 1u);
    const base::Json record = base::parseJson(decipheredText(requests(kCodeRoute)[0])).value_or(base::Json());
    // app_kind is copied from the record into the expected value, so this comparison settles the
    // set of keys and the other two values. The check after it makes sure that app_kind is not
    // empty.
    EXPECT_EQ(record.dump(),
        base::Json({{"secret_key", "sms-sample-secret-23chr"}, {"phone", "13500000009"},
                       {"app_kind", record.value("app_kind", "")}})
            .dump());
    EXPECT_FALSE(record.value("app_kind", "").empty());
    EXPECT_EQ(page->authCodeBtn()->currentTitle(), "已发送(59s)");
    EXPECT_FALSE(page->authCodeBtn()->isUserInteractionEnabled());
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
    run(1);
    EXPECT_EQ(page->authCodeBtn()->currentTitle(), "已发送(58s)");
    // 58 seconds into the count, 59 - 58 leaves 1. The next second does not show 0 but makes the
    // button ready again.
    run(57);
    EXPECT_EQ(page->authCodeBtn()->currentTitle(), "已发送(1s)");
    run(1);
    EXPECT_EQ(page->authCodeBtn()->currentTitle(), "重新获取验证码");
    EXPECT_TRUE(page->authCodeBtn()->isUserInteractionEnabled());
    EXPECT_FALSE(page->isCounting());

    // A title without digits counts again from 60.
    server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 1}}));
    ASSERT_TRUE(ui.tap("重新获取验证码"));
    ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    // The running tick reads the seconds back from the title. With no number to find it starts
    // from 60 and takes one off, which gives 59.
    page->authCodeBtn()->setTitle("获取验证码");
    run(1);
    EXPECT_EQ(page->authCodeBtn()->currentTitle(), "已发送(59s)");
    // Leaving stops the count where it was.
    navigation->popViewController(false);
    ui.settle();
    EXPECT_FALSE(page->isCounting());
    // The test's own pointer keeps the popped page alive, so its title can still be read. A tick
    // left running would bring it down to 56 in these three seconds.
    run(3);
    EXPECT_EQ(page->authCodeBtn()->currentTitle(), "已发送(59s)");
}

// Covered while it counts, the page shown again counts the time it was away: the button shows the
// seconds really left and goes on, or is ready for a new code when they ran out meanwhile.
TEST_F(WithdrawFormTest, ACoveredCountGoesOnFromTheRealTimeWhenShownAgain)
{
    // What is shown is 59 less the seconds gone, rounded up. Covered for 5 after 2 gives 59 - 7 =
    // 52. Covered for 3.5 gives 53.5, shown as 54, with the next tick half a second later. At 56.5
    // half a second is left, shown as 1, and at 57 nothing is left, so the button is ready.
    struct Case {
        double covered; // seconds, from 2 seconds into the count
        const char* shownAgain;
        double untilNextTick; // 0: the button is ready again
        const char* afterThatTick;
    } const cases[] = {
        {5, "已发送(52s)", 1, "已发送(51s)"},
        {3.5, "已发送(54s)", 0.5, "已发送(53s)"},
        {56.5, "已发送(1s)", 0.5, "重新获取验证码"},
        {57, "重新获取验证码", 0, nullptr},
        {300, "重新获取验证码", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("covered " + std::to_string(c.covered));
        auto page = openCodePage();
        ASSERT_TRUE(page);
        run(0.3);
        ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
        run(2);
        push(std::make_shared<ui::ViewController>());
        // Covering the page stops its ticks at once, so the time away cannot come from counting
        // them and has to be measured on return.
        EXPECT_FALSE(page->isCounting());
        run(c.covered);
        navigation->popViewController(false);
        ui.settle();
        const auto& button = page->authCodeBtn();
        EXPECT_EQ(button->currentTitle(), c.shownAgain);
        if (c.untilNextTick > 0) {
            EXPECT_TRUE(page->isCounting());
            EXPECT_FALSE(button->isUserInteractionEnabled());
            // No tick comes early.
            run(c.untilNextTick - 0.25);
            EXPECT_EQ(button->currentTitle(), c.shownAgain);
            // Reaches the exact moment of the tick after the title was seen unchanged a quarter
            // second before. A timer restarted with a whole second would be late in the
            // half-second cases.
            run(0.25);
            EXPECT_EQ(button->currentTitle(), c.afterThatTick);
        }
        // Longer than the count can still have left, so each case ends with a ready button,
        // including those that were ready on return.
        run(60);
        EXPECT_EQ(button->currentTitle(), "重新获取验证码");
        EXPECT_TRUE(button->isUserInteractionEnabled());
        EXPECT_EQ(button->backgroundColor(), ui::Color::rgb(63, 192, 0));
        EXPECT_FALSE(page->isCounting());
        // Opening the page already sent one code request. Clearing it makes the count of one below
        // stand for the new request alone.
        server().clearRequests();
        server().enqueue(kCodeRoute, standin::Reply::json({{"ret", 1}}));
        ASSERT_TRUE(ui.tap("重新获取验证码"));
        ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
        EXPECT_EQ(requests(kCodeRoute).size(), 1u);
        EXPECT_EQ(button->currentTitle(), "已发送(59s)");
    }
}

TEST_F(WithdrawFormTest, CodeRequestFailuresLeaveTheButtonReady)
{
    // A refusal shows the server's own words, while a dropped connection and a body that is not
    // JSON both end in the same network text.
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* alert;
    } const cases[] = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "发送太频繁"}}), "发送太频繁:"},
        {"unreachable", standin::Reply::dropped(), "网络繁忙:"},
        {"no reply", standin::Reply::text("<html>"), "网络繁忙:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // openCodePage() takes its answer as JSON, which cannot stand for a dropped connection or
        // plain text, so the way to the page is repeated here with a complete reply.
        auto form = openForm("350.00");
        server().enqueue(kCodeRoute, c.reply);
        form->moneyTextField()->setText("100");
        form->deposit();
        ui.settle();
        auto page = codePage();
        ASSERT_TRUE(page);
        run(0.3);
        ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(page->authCodeBtn()->isUserInteractionEnabled());
        // No count has run, so the button keeps its first title and does not change to the one for
        // asking again.
        EXPECT_EQ(page->authCodeBtn()->currentTitle(), "获取验证码");
        EXPECT_FALSE(kits::ProgressHUD::isVisible());
        // The alert is closed before the next case, which expects to find exactly one on screen.
        ASSERT_TRUE(ui.tap("确定"));
    }
}

TEST_F(WithdrawFormTest, AShortPhoneAsksNothingButTheBoxesTakeACode)
{
    auto page = openCodePage("1350000000");
    // Well past the 0.3 seconds within which a full number would have been sent.
    run(1);
    EXPECT_TRUE(requests(kCodeRoute).empty());
    EXPECT_TRUE(page->authCodeBtn()->isUserInteractionEnabled());
    typeDigits("12");
    EXPECT_EQ(page->code(), "12");
    // A box's label is hidden until its digit is typed: with two digits index 1 shows and index 2
    // does not.
    EXPECT_FALSE(page->labelArrayM()[1]->isHidden());
    EXPECT_TRUE(page->labelArrayM()[2]->isHidden());
}

TEST_F(WithdrawFormTest, TheBoxesTakeSixDigits)
{
    // The short phone keeps the code request and its countdown out of this test, which is about
    // the digits alone.
    auto page = openCodePage("1350000000");
    ui.press(ui::Key::Backspace);
    EXPECT_EQ(page->code(), "") << "a deletion with none held changes nothing";
    // Letters are refused, and so is the full-width digit typed next: it is a digit in Unicode,
    // but not one of the ASCII digits the page takes.
    ui.type("a");
    ui.type("１");
    EXPECT_EQ(page->code(), "");
    typeDigits("123");
    ui.press(ui::Key::Backspace);
    EXPECT_EQ(page->code(), "12");
    EXPECT_EQ(page->labelArrayM()[1]->text(), "2");
    EXPECT_TRUE(page->labelArrayM()[2]->isHidden());
    // A run at once is taken digit by digit up to six; the rest is dropped.
    ui.type("345678");
    // With 12 held there is room for 3, 4, 5 and 6; the 7 and 8 of the same run fall away.
    EXPECT_EQ(page->code(), "123456");
    // The boxes are drawn from labels while the keyboard edits a text field, so both have to hold
    // the same digits after a cut run.
    EXPECT_EQ(page->inputTextFieldView()->text(), "123456");
    ui.type("7");
    EXPECT_EQ(page->code(), "123456") << "a seventh digit is refused";
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(page->labelArrayM()[i]->text(), std::string(1, static_cast<char>('1' + i)));
}

TEST_F(WithdrawFormTest, TheSixthDigitSendsOneWithdrawal)
{
    auto page = openCodePage();
    run(0.3);
    ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    // Keeps the withdrawal's answer back until release(), which leaves time to act on the page
    // while the request is still running.
    auto hold = std::make_shared<standin::Hold>();
    standin::Reply refused = standin::Reply::json({{"ret", 0}, {"msg", "验证码错误"}});
    refused.hold = hold;
    server().enqueue(kWithdrawRoute, refused);
    typeDigits("654321");
    // The waits add up to 0.1, 0.29 and 0.31 seconds, so the password alert is pinned to about 0.3
    // seconds after the sixth digit, with the keyboard already gone by the first.
    run(0.1);
    EXPECT_FALSE(page->inputTextFieldView()->isFirstResponder()) << "the keyboard goes down";
    run(0.19);
    EXPECT_FALSE(page->passwordAlert());
    run(0.02);
    givePassword(*page);
    ASSERT_TRUE(pumpUntil([&] { return requests(kWithdrawRoute).size() == 1; }));
    ASSERT_EQ(server().requests(kPasswordCheckAction).size(), 1u);
    EXPECT_EQ(server().requests(kPasswordCheckAction)[0].param("pwd"), "velmora9");
    // Compared as text, so the order of the keys counts too. The typed 100 travels as 100.00, and
    // app_kind must be the same one the code request carried.
    EXPECT_EQ(decipheredText(requests(kWithdrawRoute)[0]),
        std::string(R"({"code":"654321","phone":"13500000009","withdraw_money":"100.00","currency_id":"4",)")
            + R"("currency_type":"2","order_name":"用户提现","app_kind":")"
            + base::parseJson(decipheredText(requests(kCodeRoute)[0])).value()["app_kind"].get<std::string>()
            + "\"}");
    EXPECT_TRUE(kits::ProgressHUD::isVisible());

    // Digits typed while it runs are kept and send nothing.
    page->inputViewClick();
    ui.press(ui::Key::Backspace);
    ui.type("9");
    // Longer than the 0.3-second delay: the digits are six again as 654329, so a second sending
    // would have begun by now.
    run(0.5);
    EXPECT_EQ(page->code(), "654329");
    hold->release();
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"验证码错误:"});
    EXPECT_EQ(requests(kWithdrawRoute).size(), 1u);
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
    ASSERT_TRUE(ui.tap("确定"));
    EXPECT_EQ(page->code(), "654329") << "a refusal keeps the digits";
    EXPECT_TRUE(page->isCounting()) << "the countdown goes on";

    // A deletion and a new digit send again.
    page->inputViewClick();
    ui.press(ui::Key::Backspace);
    server().enqueue(kWithdrawRoute, standin::Reply::json({{"ret", 1}, {"date", "2026-12-16 10:20"}}));
    // The 9 was deleted, so this completes 654321 and starts the same path again, password
    // included.
    ui.type("1");
    run(0.3);
    givePassword(*page);
    ASSERT_TRUE(
        pumpUntil([&] { return std::dynamic_pointer_cast<TRMDepSucceedViewController>(top()) != nullptr; }));
    EXPECT_EQ(requests(kWithdrawRoute).size(), 2u);
    EXPECT_FALSE(page->isCounting()) << "the count stops when the page is covered";
    auto done = std::dynamic_pointer_cast<TRMDepSucceedViewController>(top());
    // The date comes from the server's reply, while the amount and the masked account are carried
    // over from the earlier pages.
    EXPECT_EQ(done->dateLabel()->text(), "2026-12-16 10:20");
    EXPECT_EQ(done->moneyLabel()->text(), "¥100.00");
    EXPECT_EQ(done->mailLabel()->text(), "135****0009");
}

// Money leaves only after the member's password: a refused, empty or cancelled password sends no
// withdrawal, and the member may try again.
TEST_F(WithdrawFormTest, AWithdrawalWaitsForThePasswordCheck)
{
    struct Case {
        const char* name;
        const char* password; // nullptr: the member cancels
        base::Json check;
        const char* alert;
    };
    const Case cases[] = {
        {"refused", "wrong", {{"ret", 0}, {"msg", "密码错误"}}, "密码错误:"},
        {"refused without words", "wrong", {{"ret", 0}}, "密码不正确:"},
        {"empty", "", {}, "请输入登录密码:"},
        {"cancelled", nullptr, {}, nullptr},
    };
    auto page = openCodePage();
    run(0.3);
    ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    // The last digit is raised before it is used, so the four cases send 111111 to 111114 and each
    // one completes a new code.
    std::string digits = "111110";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->inputViewClick();
        // Later cases hold six digits, and deleting one makes room for the new last digit. The
        // first case starts empty: it types a single 1, and the rest of the string fills the other
        // five boxes.
        if (!page->code().empty())
            ui.press(ui::Key::Backspace);
        digits.back() = static_cast<char>(digits.back() + 1);
        ui.type(std::string(1, digits.back()));
        if (page->code().size() < 6)
            typeDigits(digits.substr(page->code().size()));
        run(0.3);
        ASSERT_TRUE(pumpUntil([&] { return page->passwordAlert() != nullptr; }));
        ui.settle();
        if (c.password) {
            // An empty password is expected to be turned down on the page itself, so no server
            // answer is queued for it.
            if (*c.password)
                server().enqueue(kPasswordCheckAction, standin::Reply::json(c.check));
            ui.type(c.password);
            ASSERT_TRUE(ui.tap("确定"));
        } else {
            ASSERT_TRUE(ui.tap("取消"));
        }
        // Without this wait the check that no withdrawal was sent could pass simply because the
        // password's answer had not come yet.
        waitUntilIdle();
        ui.settle();
        if (c.alert) {
            EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
            ASSERT_TRUE(ui.tap("确定"));
            ui.settle();
        }
        EXPECT_TRUE(requests(kWithdrawRoute).empty());
        EXPECT_FALSE(page->isSending()) << "the member may try again";
        EXPECT_FALSE(kits::ProgressHUD::isVisible());
    }
}

TEST_F(WithdrawFormTest, ALostWithdrawalIsToldAndKeepsTheDigits)
{
    auto page = openCodePage();
    run(0.3);
    ASSERT_TRUE(pumpUntil([&] { return page->isCounting(); }));
    // The password check still succeeds; the connection is lost on the withdrawal itself, after
    // the member has confirmed.
    server().enqueue(kWithdrawRoute, standin::Reply::dropped());
    typeDigits("111111");
    run(0.3);
    givePassword(*page);
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"网络繁忙:"});
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
    EXPECT_EQ(page->code(), "111111");
    EXPECT_FALSE(page->isSending());
}

TEST_F(WithdrawFormTest, TheSubmittedPageReturnsToTheAccountPageOnly)
{
    show(std::make_shared<MyIntegralViewController>("4", "a9", "2", "元"));
    auto account = top();
    // An unrelated page lies between the account page and the submitted one, so going back by a
    // single step would end on the wrong page.
    push(std::make_shared<ui::ViewController>());
    TRMDepSucceedViewController::Params doneParams;
    doneParams.withdraw_money = "100.00";
    doneParams.alipay = "a@b.cn";
    doneParams.time = "今天";
    auto done = std::make_shared<TRMDepSucceedViewController>(std::move(doneParams));
    push(done);
    ASSERT_TRUE(ui.tap("完成"));
    ui.settle();
    run(1);
    EXPECT_EQ(top(), account);

    // Without an account page in the stack nothing happens.
    show(std::make_shared<ui::ViewController>());
    auto lone = std::make_shared<TRMDepSucceedViewController>(TRMDepSucceedViewController::Params{});
    push(lone);
    // With no account page to return to, the page stays on top instead of popping to some other
    // one.
    lone->bigBack();
    run(1);
    EXPECT_EQ(top(), lone);
}

// "To Alipay account" was cut in the 100 points the Chinese caption takes: on the form and on the
// submitted page a caption takes its words, up to half the row, and the value follows it.
TEST_F(WithdrawFormTest, TheAccountCaptionsShowWholeInEveryLanguage)
{
    // A made-up language with captions longer than the real ones, which pushes them towards their
    // limit of half the row.
    LongWordsLanguage longWords(home() + "/long-words",
        {{"到账支付宝", "Paid into your Alipay account"}, {"提交时间", "Time of the request"}});
    // Turns the findings into strings, so a failed comparison with an empty list prints what the
    // layout check found.
    const auto findings = [&] {
        std::vector<std::string> found;
        for (const auto& finding : ui.checkLayout())
            found.push_back(finding.describe());
        return found;
    };
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        // Set before the pages are built, and the caption is then looked up in the same language,
        // since the search goes by the words on screen.
        QLLocalizable::setUserlanguage(language);
        const std::string account = QLLocalizable::localizedString("到账支付宝");
        auto form = openForm("350.00");
        EXPECT_EQ(findings(), std::vector<std::string>{});
        ASSERT_TRUE(ui.findText(account));
        EXPECT_LE(ui.frameOf(*ui.findText(account)).maxX(), ui.frameOf(*form->mailLabel()).minX());
        // The Chinese caption still fits its 100 points, so the value has to stay at its old place
        // of 115.
        if (std::string(language) == "zh-Hans") {
            EXPECT_DOUBLE_EQ(form->mailLabel()->frame().minX(), 115);
        }

        TRMDepSucceedViewController::Params doneParams;
        doneParams.withdraw_money = "100.00";
        doneParams.alipay = "13500000009";
        doneParams.time = "2026-12-16 10:30";
        push(std::make_shared<TRMDepSucceedViewController>(std::move(doneParams)));
        EXPECT_EQ(findings(), std::vector<std::string>{});
        ASSERT_TRUE(ui.findText(account));
        EXPECT_LE(ui.frameOf(*ui.findText(account)).maxX(), ui.frameOf(*ui.findText("135****0009")).minX());
    }
    // The setting outlives this test, and the others look for Chinese words on screen.
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace
