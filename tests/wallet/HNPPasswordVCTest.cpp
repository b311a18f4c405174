/*
 * Drives the wallet's password page through simulated taps and typing, against a test service that
 * answers with queued replies. The fixture opens the trade sheet and taps through to the page; a
 * test then queues replies, types a password, confirms, and reads back the requests the service
 * received. Payment takes two steps: the check route gets the password first, and the payment
 * route is called only after a "ret" of 1. The tests pin what follows each outcome, namely alert,
 * toast, success page or staying put, along with the keyboard, the link to the reset and the
 * hidden trade window. Replies have to be queued before the confirming tap.
 */
#include "wallet/payment/HNPPasswordVC.h"
#include "wallet/payment/HNPPaySuccessVC.h"
#include "wallet/payment/HNPTradeViewController.h"
#include "wallet/public/HNPTradeWindow.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Factories.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "web/KRHtmlToApp.h"

#include <gtest/gtest.h>

namespace {

using namespace velmora::test;

const char* const kCheck = "c/verification_pwd";
const char* const kPasswordPayment = "/wallet/transaction/payment";

// The payment travels as one "data" parameter, Base64 around DES-encrypted JSON, so the fields can
// be compared only after both layers are undone. A record that fails to decrypt or parse comes
// back as an empty Json, which makes the caller's comparison fail instead of crashing the test.
base::Json paidRecord(const standin::Request& request)
{
    auto text = krmsg().decryptUseDES(Base64::decodeString(request.param("data")));
    return text ? base::parseJson(*text).value_or(base::Json()) : base::Json();
}

// A member's trade sheet in the trade window over an application window, and its password page.
class HNPPasswordVCTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The tests find buttons and messages by their Chinese text, so the language has to be
        // fixed before any page is built.
        QLLocalizable::initUserLanguageToChinese();
        // The signed-in member. The phone_uid saved here is what the check request later carries
        // as "user", 20001.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        root = std::make_shared<ui::ViewController>();
        window = keyWindow(root, ui);
        // Puts a bare controller in place of the password reset page. The parameters it is opened
        // with are kept in made and the controller in reset, so a test can tell both how the reset
        // was opened and where it was shown.
        ui::Factories::shared().registerController(
            HNPPasswordVC::kRetrieveScene, [this](const base::Json& p) {
                made = p;
                reset = std::make_shared<ui::ViewController>();
                return reset;
            });
    }

    // Shows the sheet in the trade window, taps its pay button and returns whatever page is then
    // on top. The cast gives null if that is not the password page, so callers assert the result
    // before using it. With shop true the same order is opened as a shop trade.
    std::shared_ptr<HNPPasswordVC> openPassword(bool shop = false)
    {
        // Order SW5 for 990 units, which is 9.90: the payment record and the success page both
        // show the amount in that form.
        sheet = std::make_shared<HNPTradeViewController>(
            TradeParams{shop, "夜景拍摄参数速查表", "SW5", Money::fromUnits(990)});
        HNPTradeWindow::showWithVc(sheet);
        advance(1);
        ui.settle();
        EXPECT_TRUE(ui.tap("确认支付"));
        advance(1);
        ui.settle();
        return std::dynamic_pointer_cast<HNPPasswordVC>(sheet->navigationController()->topViewController());
    }

    // Empties the field first, because the page is reused across attempts and typing would
    // otherwise add to the earlier text. Focus comes next, since the driver types without naming a
    // field.
    void typePassword(HNPPasswordVC& page, const std::string& text)
    {
        page.passwordTextField()->setText("");
        page.passwordTextField()->becomeFirstResponder();
        ui.type(text);
    }

    // A failed assertion here leaves only this helper, not the test that called it. An alert's
    // button carries the same label, so tests tap that text once more to dismiss one.
    void confirm()
    {
        ASSERT_TRUE(ui.tap("确定"));
        ui.settle();
    }

    bool shows(const std::string& text) { return ui.findText(text) != nullptr; }
    std::vector<standin::Request> checks() { return server().requests(kCheck); }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root, reset;
    std::shared_ptr<HNPTradeViewController> sheet;
    std::shared_ptr<ui::Window> window;
    // Parameters from the latest opening of the reset page.
    base::Json made;
};

TEST_F(HNPPasswordVCTest, ThePasswordIsCheckedThenPaysTheOrder)
{
    auto page = openPassword();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->passwordTextField()->isFirstResponder()) << "the keyboard is up at once";
    EXPECT_TRUE(page->passwordTextField()->secureTextEntry);

    // Five characters are wrong without asking.
    typePassword(*page, "12345");
    confirm();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":密码不正确"});
    ASSERT_TRUE(ui.tap("确定"));
    waitUntilIdle();
    // The short password was refused on the page itself, so no request may have gone out.
    EXPECT_TRUE(checks().empty());
    EXPECT_TRUE(page->certainBtn()->isEnabled());

    // Six go to the service, as typed; the button rests until the payment answers.
    typePassword(*page, "abc 12");
    server().enqueue(kCheck, standin::Reply::json({{"ret", 1}}));
    // Holding back the payment's reply keeps the page between its two requests long enough to look
    // at the button there.
    auto hold = std::make_shared<standin::Hold>();
    standin::Reply paid = standin::Reply::json({{"ret", 1}, {"msg", "支付成功"}});
    paid.hold = hold;
    server().enqueue(kPasswordPayment, paid);
    confirm();
    EXPECT_FALSE(page->certainBtn()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return checks().size() == 1; }));
    EXPECT_EQ(checks()[0].param("user"), "20001");
    // The space has to arrive intact: the password is neither trimmed nor left in its encoded
    // form.
    EXPECT_EQ(checks()[0].param("pwd"), "abc 12");
    EXPECT_EQ(checks()[0].route(), kCheck);
    // The check answered (the keyboard goes down) and the payment is on its way: the button still rests.
    ASSERT_TRUE(pumpUntil([&] { return !page->passwordTextField()->isFirstResponder(); }));
    // Half a second more, so that a button enabled again shortly after the check's answer would be
    // caught.
    advance(0.5);
    EXPECT_FALSE(page->certainBtn()->isEnabled()) << "a second tap would pay twice";
    // The result is ignored on purpose, as the button is disabled. The count of payment requests
    // further down shows that this tap sent nothing.
    ui.tap("确定");
    hold->release();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kPasswordPayment).empty(); }));
    const base::Json payment = paidRecord(server().requests(kPasswordPayment).at(0));
    // Comparing the whole text pins the field names, their order and their types: the amount is
    // the string "9.90", not a number.
    EXPECT_EQ(payment.dump(),
        R"({"order_sn":"SW5","money":"9.90","source":"0","pwd":"abc 12","action":"post_pay"})");
    hold->release();
    ASSERT_TRUE(pumpUntil([&] {
        return std::dynamic_pointer_cast<HNPPaySuccessVC>(sheet->navigationController()->topViewController())
            != nullptr;
    }));
    EXPECT_EQ(server().requests(kPasswordPayment).size(), 1u);
    auto success
        = std::dynamic_pointer_cast<HNPPaySuccessVC>(sheet->navigationController()->topViewController());
    EXPECT_TRUE(success->params().moneyPay);
    EXPECT_EQ(success->params().tradePrice, Money::fromUnits(990));
    advance(1);
    ui.settle();
    EXPECT_TRUE(shows("9.90 元"));
    EXPECT_EQ(page->passwordTextField()->text(), "") << "the password goes with its page";
}

// All cases run on one page in turn, so each also proves that the one before left the page usable.
// A failed check raises an alert and sends no payment. A refused payment shows the service's
// message as a toast, while a lost or unreadable payment reply shows no alert.
TEST_F(HNPPasswordVCTest, RefusalsAndFailuresLeaveThePageForAnotherTry)
{
    auto page = openPassword();
    ASSERT_TRUE(page);
    // One attempt: the check's reply, the payment's reply if the check lets it get that far, and
    // what the member should see. An empty payment also means that no payment request is expected.
    struct Case {
        const char* name;
        standin::Reply check;
        std::optional<standin::Reply> payment;
        const char* alert; // the alert's "title:message", or none
        const char* toast;
    };
    // The alert has no title, hence the leading colon. "ret" counts as a refusal as the text "0"
    // as well as the number 0, and "session_error" is replaced by the general busy message instead
    // of being shown raw.
    const Case cases[] = {
        {"refused password", standin::Reply::json({{"ret", 0}, {"msg", "密码错误"}}), {}, ":密码错误",
            nullptr},
        {"ret as text", standin::Reply::json({{"ret", "0"}, {"msg", "密码错误"}}), {}, ":密码错误", nullptr},
        {"unreachable", standin::Reply::dropped(), {}, ":网络繁忙", nullptr},
        {"a web page", standin::Reply::text("<html>busy</html>", "text/html"), {}, ":网络繁忙", nullptr},
        {"session", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}), {}, ":网络繁忙", nullptr},
        {"payment refused", standin::Reply::json({{"ret", 1}}),
            standin::Reply::json({{"ret", 0}, {"msg", "余额不足"}}), nullptr, "余额不足"},
        {"payment refused with a negative ret", standin::Reply::json({{"ret", 1}}),
            standin::Reply::json({{"ret", -1}, {"msg", "订单已关闭"}}), nullptr, "订单已关闭"},
        {"payment lost", standin::Reply::json({{"ret", 1}}), standin::Reply::dropped(), nullptr, nullptr},
        {"payment a web page", standin::Reply::json({{"ret", 1}}),
            standin::Reply::text("<html/>", "text/html"), nullptr, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Drops the requests of the previous case, so the count below belongs to this one alone.
        server().clearRequests();
        typePassword(*page, "secret6");
        server().enqueue(kCheck, test.check);
        if (test.payment)
            server().enqueue(kPasswordPayment, *test.payment);
        confirm();
        // The button is disabled on confirming, so its return marks the end of the attempt,
        // whichever step failed.
        ASSERT_TRUE(pumpUntil([&] { return page->certainBtn()->isEnabled(); }));
        waitUntilIdle();
        ui.settle();
        if (test.alert) {
            EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{test.alert});
            ASSERT_TRUE(ui.tap("确定"));
            ui.settle();
        } else {
            EXPECT_TRUE(alertsOnScreen().empty());
        }
        if (test.toast) {
            EXPECT_TRUE(shows(test.toast));
        }
        // One payment when the check accepted, none when it did not.
        EXPECT_EQ(server().requests(kPasswordPayment).size(), test.payment ? 1u : 0u);
        ASSERT_EQ(sheet->navigationController()->topViewController(), page) << "the page stays";
        advance(2);
    }

    // A retry pays the same order.
    server().clearRequests();
    typePassword(*page, "secret6");
    server().enqueue(kCheck, standin::Reply::json({{"ret", 1}}));
    server().enqueue(kPasswordPayment, standin::Reply::json({{"ret", 1}}));
    confirm();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kPasswordPayment).empty(); }));
    EXPECT_EQ(paidRecord(server().requests(kPasswordPayment).at(0))["order_sn"], "SW5");
}

// The payment's reply is lost; the member tries again and the service answers that the order is paid
// already: the member paid, so the page ends on the success page, which unlocks the post as it goes.
TEST_F(HNPPasswordVCTest, AnOrderPaidAlreadyOnARetryEndsOnTheSuccessPage)
{
    auto page = openPassword();
    ASSERT_TRUE(page);
    typePassword(*page, "secret6");
    server().enqueue(kCheck, standin::Reply::json({{"ret", 1}}));
    server().enqueue(kPasswordPayment, standin::Reply::dropped());
    confirm();
    // Waiting for the request itself proves the first payment reached the service, so only its
    // answer was lost.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kPasswordPayment).size() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return page->certainBtn()->isEnabled(); }));
    waitUntilIdle();
    ui.settle();
    ASSERT_EQ(sheet->navigationController()->topViewController(), page) << "nothing said on a lost reply";

    typePassword(*page, "secret6");
    server().enqueue(kCheck, standin::Reply::json({{"ret", 1}}));
    // The "ret" is 0, as in an ordinary refusal; it is the message that makes this reply count as
    // paid.
    server().enqueue(kPasswordPayment, standin::Reply::json({{"ret", 0}, {"msg", "订单已支付"}}));
    confirm();
    ASSERT_TRUE(pumpUntil([&] {
        return std::dynamic_pointer_cast<HNPPaySuccessVC>(sheet->navigationController()->topViewController())
            != nullptr;
    }));
    const auto payments = server().requests(kPasswordPayment);
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(paidRecord(payments[1])["order_sn"], paidRecord(payments[0])["order_sn"]) << "the same order";
    // The success page takes the place of the toast a refusal would bring.
    EXPECT_FALSE(shows("订单已支付"));
}

TEST_F(HNPPasswordVCTest, ReturnClosesTheKeyboardAndBackGoesToTheSheet)
{
    auto page = openPassword();
    ASSERT_TRUE(page);
    ui.type("abc");
    ui.press(ui::Key::Return);
    ui.settle();
    EXPECT_EQ(page->passwordTextField()->text(), "abc");
    EXPECT_FALSE(page->passwordTextField()->isFirstResponder());
    // Return arrives as a newline to insert. It is turned down so it never becomes part of the
    // password, while an ordinary character at the same place, position 3 after "abc" with nothing
    // replaced, is let in.
    EXPECT_FALSE(page->shouldChangeCharactersInRange(*page->passwordTextField(), {3, 0}, "\n"));
    EXPECT_TRUE(page->shouldChangeCharactersInRange(*page->passwordTextField(), {3, 0}, "d"));

    page->backBtnClick();
    advance(1);
    ui.settle();
    EXPECT_EQ(sheet->navigationController()->topViewController(), sheet);
    // Going back clears the password too, just as paying does.
    EXPECT_EQ(page->passwordTextField()->text(), "");
}

TEST_F(HNPPasswordVCTest, TheShopPaysAsTheShop)
{
    auto page = openPassword(true);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isShopMoneyPay());
    typePassword(*page, "secret6");
    server().enqueue(kCheck, standin::Reply::json({{"ret", 1}}));
    // A refusal is enough here, because only the request sent is examined.
    server().enqueue(kPasswordPayment, standin::Reply::json({{"ret", 0}, {"msg", "x"}}));
    confirm();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kPasswordPayment).empty(); }));
    // The action is what tells the service who pays: "krv_pay" for the shop, "post_pay" for a
    // member's trade.
    EXPECT_EQ(paidRecord(server().requests(kPasswordPayment).at(0))["action"], "krv_pay");
}

// The password reaches no log line.
TEST_F(HNPPasswordVCTest, ThePasswordStaysOutOfTheLog)
{
    // The same password in two spellings, percent-encoded in a form and plain in JSON. Both
    // contain "abc", so one search covers them.
    const std::string line
        = base::redact(R"(POST c/verification_pwd user=20001&pwd=abc%2012 {"pwd":"abc 12"})");
    EXPECT_EQ(line.find("abc"), std::string::npos) << line;
}

// "Forgot password?" was cut in the link's 100 points: it widens leftwards from the field's right edge.
TEST_F(HNPPasswordVCTest, TheForgottenPasswordLinkShowsWholeInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // The page stands alone in its own window here, since only its layout matters and no
        // payment is made.
        auto page = std::make_shared<HNPPasswordVC>(
            TradeParams{false, "夜景拍摄参数速查表", "SW5", Money::fromUnits(990)});
        auto shown = keyWindow(page, ui);
        ui.settle();
        // The link's title changes with the language, so the button is looked up by the translated
        // text.
        const std::string forgot = QLLocalizable::localizedString("忘记密码?");
        auto link = std::dynamic_pointer_cast<ui::Button>(ui.find([&](const ui::View& view) {
            auto button = dynamic_cast<const ui::Button*>(&view);
            return button && button->currentTitle() == forgot;
        }));
        ASSERT_TRUE(link);
        EXPECT_GE(link->frame().width(), 100);
        // The right edge stays 16 points inside the page whatever the width: on a page 375 points
        // wide it lies at 359, and a longer title moves only the left edge.
        EXPECT_DOUBLE_EQ(link->frame().maxX(), page->view()->bounds().width() - 16);
        const auto drawn = link->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut);
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The reset opens beneath the trade window, in the application's own window, so the trade window
// has to turn transparent for it to be seen. Both kinds of trade are run, because the controller
// that presents the reset differs.
TEST_F(HNPPasswordVCTest, ForgottenPasswordPausesThePaymentUntilTheResetLeaves)
{
    for (const bool shop : {false, true}) {
        SCOPED_TRACE(shop);
        // A web-shop trade came from the link router's screen, the others from anywhere.
        auto shopPage = std::make_shared<ui::ViewController>();
        if (shop) {
            root->presentViewController(std::make_shared<ui::NavigationController>(shopPage), false);
            // Makes this page the link router's current screen; for a shop trade the reset is then
            // expected over the flow that holds it.
            KRHtmlToApp::sharedKRHtmlToApp().setVc(shopPage);
            ui.settle();
        }
        auto page = openPassword(shop);
        ASSERT_TRUE(page);
        ASSERT_TRUE(ui.tap("忘记密码?"));
        advance(1);
        ui.settle();
        EXPECT_EQ(made.value("keyWindow", false), true);
        // Over the shop's flow, or over the application's root.
        auto opener = shop ? root->presentedViewController() : root;
        auto navigation
            = std::dynamic_pointer_cast<ui::NavigationController>(opener->presentedViewController());
        ASSERT_TRUE(navigation);
        EXPECT_EQ(navigation->viewControllers().front(), reset);
        auto tradeWindow = HNPTradeWindow::shareWindow();
        EXPECT_EQ(tradeWindow->alpha(), 0) << "the payment waits, invisible";
        // Alpha 0 without hiding: the window stays in place and keeps its navigation stack, so the
        // member can return to the same password page.
        EXPECT_TRUE(tradeWindow->isVisible());
        EXPECT_EQ(sheet->navigationController()->topViewController(), page) << "its pages kept";

        // The reset leaving shows the window again with the password page on top.
        navigation->dismissViewController(false);
        // The reset here is a bare controller that knows nothing of the payment, so the test
        // itself makes the call that brings the window back.
        tradeWindow->showNoDellocVc();
        advance(1);
        ui.settle();
        EXPECT_EQ(tradeWindow->alpha(), 1);
        EXPECT_EQ(sheet->navigationController()->topViewController(), page);
        // Closes the trade window, and the shop's flow after it, so the next round starts from a
        // bare root.
        HNPTradeWindow::hide();
        advance(1);
        if (shop)
            root->dismissViewController(false);
        ui.settle();
    }
}

} // namespace
