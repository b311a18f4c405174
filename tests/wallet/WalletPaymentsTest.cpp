/*
 * Takes payments from the first sheet to the client's answer. One group of tests shows the trade
 * and charge sheets through the handler and reads back what reached them; another builds the order
 * text, signs it with the merchant's key, hands it to the Alipay client and sorts the reply into
 * an outcome. The trade window, the current account, the bundle's settings and the Alipay client
 * are shared state, so what one step leaves there is seen by the next. Animations and the client's
 * answer need time, which the tests move on themselves before they look.
 */
#include "wallet/payment/WalletPayments.h"
#include "wallet/WalletLinks.h"
#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/payment/HNPPasswordVC.h"
#include "wallet/payment/HNPTradeViewController.h"
#include "wallet/public/AlipayOrderString.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/public/WalletScreens.h"

#include "AlipaySignature.h"
#include "support/UIDriver.h"

#include "core/app/CommunityCurrency.h"
#include "core/crypto/Base64.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPNavigationController.h"
#include "web/KRHtmlToApp.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Text.h"
#include "kits/Alipay.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace velmora::test;

namespace {

// For amounts written in the tests: value() counts on a successful parse, so the text must be a
// well-formed amount.
Money money(const char* text)
{
    return Money::parse(text).value();
}

// Reads the key from the bundle's present settings. A test that overwrites them must take its copy
// of the good key first.
std::string bundleKey()
{
    return AlipayOrderString::merchant().privateKey;
}

// Fixed values make the whole order text predictable, whatever the bundle holds. The signing tests
// pass the bundle's key separately.
const AlipayOrderString::Merchant kMerchant{"2088000000000001", "seller@shop.example",
    "http://pay.example/app_pay/api/alipay_notify.php", "m.alipay.com", ""};

// The application's window is up before each test, because the trade window lays its veil on it
// and the charge sheet is shown from a page inside it.
class WalletPaymentsTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        CommunityCurrency::shared().GiftName = "金币";
        root = std::make_shared<ui::ViewController>();
        window = keyWindow(root, ui);
    }

    std::string textOf(const std::shared_ptr<ui::Label>& label) { return label ? label->text() : "<none>"; }
    bool shows(const std::string& text) { return ui.findText(text) != nullptr; }
    // One second is longer than the trade window takes to show or to fade, so what is read
    // afterwards is the final state.
    void finishAnimations()
    {
        advance(1);
        ui.settle();
    }

    wallet::WalletPayments handler;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
};

TEST_F(WalletPaymentsTest, TheTradeWindowHoldsOneSheetAtATime)
{
    auto tradeWindow = HNPTradeWindow::shareWindow();
    // Without a controller there is only an alert: the window stays hidden and holds no navigation
    // controller.
    HNPTradeWindow::showWithVc(nullptr);
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":请设置要显示的控制器"});
    EXPECT_FALSE(tradeWindow->isVisible());
    EXPECT_FALSE(tradeWindow->noDellocVcForTesting());
    // The alert is closed first, so that the sheets below are shown over a clear screen.
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();

    auto first = std::make_shared<ui::ViewController>();
    HNPTradeWindow::showWithVc(first);
    finishAnimations();
    EXPECT_TRUE(tradeWindow->isVisible());
    EXPECT_EQ(tradeWindow->tradeVC(), first);
    // Kept beyond hide() for two reasons: its emptied stack is read after the window has let it
    // go, and while it lives no new controller can have its address, so the comparison with the
    // second payment's controller means something.
    auto navigation = first->navigationController();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(tradeWindow->noDellocVcForTesting(), navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The window lies a third of the screen down; the veil dims the application's window.
    EXPECT_DOUBLE_EQ(tradeWindow->frame().origin.y, 667 * 0.33);
    // The view is as high as the screen although the window starts 220.11 down, so its lower part
    // lies beyond the screen's edge.
    EXPECT_DOUBLE_EQ(navigation->view()->frame().height(), 667);
    EXPECT_EQ(tradeWindow->bgView()->superview(), window);
    EXPECT_GT(tradeWindow->bgView()->alpha(), 0.5);

    HNPTradeWindow::hide();
    finishAnimations();
    EXPECT_FALSE(tradeWindow->isVisible());
    EXPECT_FALSE(tradeWindow->noDellocVcForTesting());
    EXPECT_TRUE(navigation->viewControllers().empty());
    EXPECT_FALSE(tradeWindow->bgView());

    // A second payment gets a navigation controller of its own.
    auto second = std::make_shared<ui::ViewController>();
    HNPTradeWindow::showWithVc(second);
    finishAnimations();
    EXPECT_EQ(tradeWindow->tradeVC(), second);
    EXPECT_NE(second->navigationController(), navigation);
    EXPECT_TRUE(tradeWindow->isVisible());
}

TEST_F(WalletPaymentsTest, TheTradeSheetShowsTheOrderAndGoesOnToThePassword)
{
    // The leading true is the shop money flag. It has to reach the password page together with the
    // title, the number and the price; the price given as 12.5 is shown with two decimals.
    handler.showTradeSheet({true, "山茶礼盒 *2", "SW12", money("12.5")});
    finishAnimations();
    auto sheet = std::dynamic_pointer_cast<HNPTradeViewController>(HNPTradeWindow::shareWindow()->tradeVC());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isShopMoneyPay());
    EXPECT_TRUE(shows("山茶礼盒 *2"));
    EXPECT_TRUE(shows("SW12"));
    EXPECT_TRUE(shows("12.50 元"));

    ASSERT_TRUE(ui.tap("确认支付"));
    finishAnimations();
    // The password page is pushed onto the sheet's own stack, so the payment stays inside the same
    // trade window.
    auto password
        = std::dynamic_pointer_cast<HNPPasswordVC>(sheet->navigationController()->topViewController());
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->trade().shopMoneyPay);
    EXPECT_EQ(password->trade().tradePrice, money("12.50"));
    EXPECT_EQ(password->trade().tradeWaterNum, "SW12");
    EXPECT_EQ(password->trade().tradeTitle, "山茶礼盒 *2");

    // Closing a sheet ends the payment.
    handler.showTradeSheet({false, "茶", "SW13", money("3")});
    finishAnimations();
    ASSERT_TRUE(shows("3.00 元"));
    ASSERT_TRUE(ui.tap("×"));
    // Looked for before the animations run: the status comes up with the tap and does not wait for
    // the sheet to go.
    EXPECT_TRUE(shows("购买取消"));
    finishAnimations();
    EXPECT_FALSE(HNPTradeWindow::shareWindow()->isVisible());
    EXPECT_FALSE(HNPTradeWindow::shareWindow()->noDellocVcForTesting());
}

// Each case passes its settings through the handler and compares them one by one with the
// parameters of the sheet that opens. A setting added to ChargeSheetSettings needs its own
// comparison here, or its loss on the way would go unnoticed.
TEST_F(WalletPaymentsTest, TheChargeSheetTakesEverySettingAndShowsTheShortfall)
{
    using Presentation = web::ChargeSheetSettings::Presentation;
    struct Case {
        const char* name;
        web::ChargeSheetSettings settings;
        const char* title; // on the sheet
        const char* account; // the account line; none when hidden
        const char* chosen; // the preselected amount; none when no amount covers the need
    };
    // At 10 points a yuan, 120 points held and 300 needed leave 180 to buy; 28 yuan bring 280,
    // which covers them.
    web::ChargeSheetSettings exchange;
    exchange.topTitle = "金币不足";
    exchange.orderAlipayFrom = "6";
    exchange.payOrderAlipayFrom = "11";
    exchange.yesBtnTitle = "充值并购买";
    exchange.type = 3;
    exchange.haveGift = money("120");
    exchange.needGift = money("300");
    exchange.rate = 10;
    exchange.currencyType = "1";
    exchange.currencyId = "3";
    exchange.orderName = "签到兑换充值";
    exchange.fullScreen = false;
    // The money case leaves the rate unset. 9.99 less 3.5 leaves 6.49 yuan missing, well within
    // the preselected 50.
    web::ChargeSheetSettings shopMoney;
    shopMoney.topTitle = "余额不足";
    shopMoney.orderAlipayFrom = "4";
    shopMoney.payOrderAlipayFrom = "9";
    shopMoney.yesBtnTitle = "充值并购买";
    shopMoney.type = 4;
    shopMoney.haveGift = money("3.5");
    shopMoney.needGift = money("9.99");
    shopMoney.currencyType = "2";
    shopMoney.currencyId = "4";
    shopMoney.postSubject = "商城充值";
    shopMoney.toUid = "20002";
    shopMoney.toName = "卖家";
    shopMoney.fullScreen = true;
    shopMoney.showOneMoneyLabel = true;
    shopMoney.presentation = Presentation::Presented;
    // The shortfall here is the largest value less the smallest, which does not fit in a signed
    // 64-bit number; a plain subtraction would overflow, and that is undefined in C++. No amount
    // on offer covers such a need, so none may be preselected.
    web::ChargeSheetSettings extremes = exchange;
    extremes.haveGift = Money::fromUnits(std::numeric_limits<int64_t>::min());
    extremes.needGift = Money::fromUnits(std::numeric_limits<int64_t>::max());
    const Case cases[] = {
        // 120 and 80 fall short of 300: the first amount that covers it is 28 yuan.
        {"points, in the trade window", exchange, "金币不足", nullptr, "28元"},
        {"money, a full page", shopMoney, "", "请选择充值金额", "50元"},
        {"points at both ends of 64 bits", extremes, "金币不足", nullptr, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case gets an asking page in a navigation controller of its own, so nothing
        // presented for an earlier case can be taken for this one's sheet.
        auto asking = std::make_shared<ui::ViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(asking));
        ui.settle();
        handler.showChargeSheet(test.settings, asking);
        finishAnimations();

        std::shared_ptr<HNPNoEnoughGifeVc> sheet;
        auto presenter = asking->navigationController();
        // The presentation setting decides where the sheet is found: directly in the trade window,
        // with nothing presented, or on top of a navigation controller presented over the asking
        // page.
        if (test.settings.presentation == Presentation::TradeWindow) {
            sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(HNPTradeWindow::shareWindow()->tradeVC());
            EXPECT_FALSE(presenter->presentedViewController());
        } else {
            auto navigation
                = std::dynamic_pointer_cast<HNPNavigationController>(presenter->presentedViewController());
            ASSERT_TRUE(navigation);
            sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(navigation->topViewController());
        }
        ASSERT_TRUE(sheet);
        const web::ChargeSheetSettings& s = test.settings;
        EXPECT_EQ(sheet->params().topTitle, s.topTitle);
        EXPECT_EQ(sheet->params().order_alipay_from, s.orderAlipayFrom);
        EXPECT_EQ(sheet->params().pay_order_alipay_from, s.payOrderAlipayFrom);
        EXPECT_EQ(sheet->params().type, s.type);
        EXPECT_EQ(sheet->params().haveGift, s.haveGift);
        EXPECT_EQ(sheet->params().needGift, s.needGift);
        EXPECT_EQ(sheet->params().rate, s.rate);
        EXPECT_EQ(sheet->params().currency_type, s.currencyType);
        EXPECT_EQ(sheet->params().currency_id, s.currencyId);
        EXPECT_EQ(sheet->params().post_subject, s.postSubject);
        EXPECT_EQ(sheet->params().to_uid, s.toUid);
        EXPECT_EQ(sheet->params().to_name, s.toName);
        EXPECT_EQ(sheet->params().order_name, s.orderName);
        EXPECT_EQ(sheet->params().fullScreen, s.fullScreen);
        EXPECT_EQ(sheet->params().showOneMoneyLabel, s.showOneMoneyLabel);
        // The sheet refers to the asking page weakly and does not keep it alive, hence the lock().
        EXPECT_EQ(sheet->params().mycontroller.lock(), asking);
        ASSERT_TRUE(sheet->tradeView());
        // Compared with the table and not with topTitle: the full page keeps the title in its
        // parameters but leaves this label empty.
        EXPECT_EQ(textOf(sheet->tradeView()->titleLabel()), test.title);
        if (test.account) {
            EXPECT_TRUE(shows(test.account));
        } else {
            EXPECT_TRUE(sheet->tradeView()->giftLabel()->isHidden());
        }
        if (test.chosen) {
            ASSERT_TRUE(sheet->tradeView()->preBtn());
            EXPECT_EQ(sheet->tradeView()->preBtn()->moneyStr(), test.chosen);
        } else {
            // With no amount chosen there is nothing to pay, so the confirm button must not react.
            EXPECT_FALSE(sheet->tradeView()->preBtn());
            EXPECT_FALSE(sheet->tradeView()->YESBtn()->isUserInteractionEnabled());
        }

        // Each sheet is closed the way it was shown, back() for the full page and hide() for the
        // trade window, and the next case starts without one.
        if (s.fullScreen) {
            sheet->back();
            finishAnimations();
            EXPECT_FALSE(presenter->presentedViewController());
        } else {
            HNPTradeWindow::hide();
            finishAnimations();
        }
    }
}

// takeAccount() returns the balance and also records the reply as the current account. A sum may
// be text or a number, but text has to be a number as a whole: "12元" gives 0.00 and not 12. Even a
// reply that is no object leaves a record, with a zero balance and an empty name.
TEST_F(WalletPaymentsTest, TheAccountReplyBecomesTheCurrentAccount)
{
    struct Case {
        const char* name;
        base::Json reply;
        const char* balance;
    };
    const Case cases[] = {
        {"text", {{"ret", 1}, {"sum", "1280"}, {"currency_name", "金币"}, {"currency_id", "3"}}, "1280.00"},
        {"number with a fraction", {{"ret", 1}, {"sum", 12.5}, {"currency_name", "元"}}, "12.50"},
        {"garbage reads as nothing", {{"ret", 1}, {"sum", "12元"}}, "0.00"},
        {"missing", {{"ret", 1}}, "0.00"},
        {"not an object", base::Json::array({1, 2}), "0.00"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(handler.takeAccount(test.reply).text(), test.balance);
        // The record the wallet's links read too.
        const auto& current = WalletLinks::currentAccount();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->sum.text(), test.balance);
        // A missing name stays empty, never a placeholder text.
        EXPECT_EQ(current->currency_name, base::stringOr(test.reply, "currency_name", ""));
    }
}

TEST_F(WalletPaymentsTest, StartUpInstallsTheWalletsHandler)
{
    wallet::registerScreens();
    // The cast is made on the address, so a handler of another type gives null and a failed check;
    // a cast of the reference would throw.
    EXPECT_TRUE(dynamic_cast<wallet::WalletPayments*>(&KRHtmlToApp::paymentHandler()));
}

TEST_F(WalletPaymentsTest, TheOrderTextHasThePairsInTheirOrder)
{
    // The pairs are joined in a fixed order and their values written as they are, so the quotes
    // and the ampersand in this title appear unchanged. description() only writes the text;
    // refusing a quote is left to signing.
    AlipayOrderString order
        = AlipayOrderString::order(kMerchant, "SP7", "山茶 \"礼盒\"&more", "购买【茶】支付10.00元", "10.00");
    EXPECT_EQ(order.description(),
        "partner=\"2088000000000001\"&seller_id=\"seller@shop.example\"&out_trade_no=\"SP7\""
        "&subject=\"山茶 \"礼盒\"&more\"&body=\"购买【茶】支付10.00元\"&total_fee=\"10.00\""
        "&notify_url=\"http://pay.example/app_pay/api/alipay_notify.php\"&service=\"mobile.securitypay.pay\""
        "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");

    // An empty value is sent empty, an absent one left out; the rest follow in their places.
    order.body = "";
    // With the first pair gone the text must open with seller_id itself, without a leading
    // ampersand.
    order.partner.reset();
    order.sign_date = "2026-12-15";
    // Extra pairs keep the order they were given in, z before a, and come last, after the signing
    // date.
    order.extraParams = {{"z", "1"}, {"a", "2"}};
    const std::string text = order.description();
    EXPECT_TRUE(base::startsWith(text, "seller_id=\"seller@shop.example\"")) << text;
    EXPECT_NE(text.find("&body=\"\"&total_fee"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("&show_url=\"m.alipay.com\"&sign_date=\"2026-12-15\"&z=\"1\"&a=\"2\""))
        << text;

    // The merchant's values come from the bundle.
    const AlipayOrderString::Merchant merchant = AlipayOrderString::merchant();
    // Just sizes and endings are checked, so the merchant's values themselves stay in the bundle.
    EXPECT_EQ(merchant.partner.size(), 16u);
    EXPECT_TRUE(base::startsWith(merchant.notifyUrl, "http://"));
    EXPECT_TRUE(merchant.notifyUrl.ends_with("/app_pay/api/alipay_notify.php"));
    EXPECT_EQ(merchant.privateKey.size(), 848u);
}

// Goes the whole way back: the signed string is split into text and signature, the signature is
// percent-decoded and then Base64-decoded, and the result is verified with the public half of the
// same key.
TEST_F(WalletPaymentsTest, TheSignatureVerifiesUnderThePublicKey)
{
    const auto publicKey = publicKeyOf(bundleKey());
    ASSERT_TRUE(publicKey);
    // The subjects cover text beyond ASCII, characters that have a meaning in an address, and no
    // text.
    for (const char* subject : {"茶", "a+b/c=d 'q'", ""}) {
        SCOPED_TRACE(subject);
        const AlipayOrderString order = AlipayOrderString::order(kMerchant, "SP1", subject, "body", "8.5");
        auto whole = order.signedString(bundleKey());
        ASSERT_TRUE(whole);
        const SignedParts parts = splitSigned(*whole);
        ASSERT_TRUE(parts.ok) << *whole;
        EXPECT_EQ(parts.text, order.description());
        // Plus, slash and equals belong to Base64 but mean something else in a query, where a plus
        // can be read as a space, so they must arrive percent-encoded.
        EXPECT_EQ(parts.signature.find_first_of("+/="), std::string::npos) << parts.signature;
        auto decoded = base::percentDecode(parts.signature);
        ASSERT_TRUE(decoded);
        const std::string raw = Base64::decodeString(*decoded);
        // An RSA signature is as long as the key's modulus: 128 bytes for a key of 1024 bits.
        EXPECT_EQ(raw.size(), 128u);
        EXPECT_TRUE(verifies(parts.text, raw, publicKey));
        // One added space must make the check fail, which shows that the signature is tied to the
        // exact text.
        EXPECT_FALSE(verifies(parts.text + " ", raw, publicKey));
    }
    // A double quote in a value would close its pair and add pairs of its own: never signed, and
    // nothing reaches the client.
    for (const char* subject : {"茶\"&total_fee=\"0.01", "\""}) {
        SCOPED_TRACE(subject);
        AlipayOrderString order = AlipayOrderString::order(kMerchant, "SP1", subject, "body", "8.5");
        EXPECT_FALSE(order.signedString(bundleKey()));
        // The subject is made good again, so only the quote in the extra pair can be the cause of
        // the second refusal.
        order.subject = "茶";
        order.extraParams = {{"k", "v\""}};
        EXPECT_FALSE(order.signedString(bundleKey()));
    }
    // The handler has to pass the refusal on: it returns false and the client's list of calls
    // stays empty.
    EXPECT_FALSE(
        handler.payWithAlipay({"SP1", "茶\"&total_fee=\"0.01", "b", "10.00"}, [](web::AlipayOutcome) {}));
    EXPECT_TRUE(kits::Alipay::shared().calls().empty());
}

TEST_F(WalletPaymentsTest, APaymentGoesToTheClientAndItsAnswerComesBack)
{
    // Starts as Success because the first scripted answer is a cancellation; an outcome that was
    // never written would show.
    web::AlipayOutcome answer = web::AlipayOutcome::Success;
    int answers = 0;
    // The client's answer is scripted before the payment is made and delivered kAnswerDelay after
    // it.
    kits::Alipay::shared().scriptResult({{"resultStatus", "6001"}, {"memo", "用户中途取消"}, {"result", ""}});
    ASSERT_TRUE(handler.payWithAlipay(
        {"SP9", "商城购买", "购买【茶】支付10.00元", "10.00"}, [&](web::AlipayOutcome outcome) {
            answer = outcome;
            ++answers;
        }));
    const auto calls = kits::Alipay::shared().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "payOrder");
    EXPECT_EQ(calls[0].arguments[1], "10001") << "back through the app id";
    // The first argument is the signed order; it is split again so that the pairs can be read
    // without the signature.
    const SignedParts parts = splitSigned(calls[0].arguments[0].get<std::string>());
    ASSERT_TRUE(parts.ok);
    EXPECT_NE(
        parts.text.find(
            "&out_trade_no=\"SP9\"&subject=\"商城购买\"&body=\"购买【茶】支付10.00元\"&total_fee=\"10.00\""),
        std::string::npos)
        << parts.text;
    EXPECT_EQ(answers, 0) << "the client answers later";
    advance(kits::Alipay::kAnswerDelay);
    waitUntilIdle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, web::AlipayOutcome::Cancelled);

    kits::Alipay::shared().scriptResult(
        {{"resultStatus", "9000"}, {"memo", ""}, {"result", "partner=\"1\""}});
    ASSERT_TRUE(handler.payWithAlipay({"SP10", "商城购买", "body", "12"}, [&](web::AlipayOutcome outcome) {
        answer = outcome;
        ++answers;
    }));
    advance(kits::Alipay::kAnswerDelay);
    waitUntilIdle();
    // The counter goes on from the first payment, so 2 also shows that the earlier callback was
    // not called again.
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(answer, web::AlipayOutcome::Success);
}

TEST_F(WalletPaymentsTest, WithoutAGoodKeyNothingIsPaid)
{
    // Copied before the loop: the cases overwrite the bundle's key, and bundleKey() would then
    // return a bad one.
    const std::string good = bundleKey();
    const std::string notAKey = Base64::encode("a PKCS#8 structure this is not");
    struct Case {
        const char* name;
        std::string key;
    };
    // The keys fail at different depths: nothing there, text that does not decode, bytes that are
    // no key, a key that breaks off and a complete one with a wrong number inside. 400 characters
    // are whole Base64 groups of four, so the shortened key still decodes, to 300 bytes, and fails
    // as a structure.
    const Case cases[] = {
        {"none", ""},
        {"not Base64", "%%%%"},
        {"not a key", notAKey},
        {"cut short", good.substr(0, 400)},
        {"one byte changed",
            [&] {
                // Xor with a value other than zero is sure to change the byte, while the length
                // and the surrounding structure stay as they were.
                std::string der = Base64::decodeString(good);
                der[der.size() - 40] ^= 0x5a; // inside the last CRT value: the key no longer checks out
                return Base64::encode(der);
            }()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(AlipayOrderString::signString("partner=\"1\"", test.key));
        // Only the key is replaced in the settings and the other merchant values stay, so a
        // refusal can be put down to the key.
        base::Json config = base::Bundle::main().infoValue("VelmoraAlipay");
        config["rsa_private_key"] = test.key;
        base::Bundle::main().setInfoValue("VelmoraAlipay", config);
        bool answered = false;
        EXPECT_FALSE(
            handler.payWithAlipay({"SP1", "s", "b", "10.00"}, [&](web::AlipayOutcome) { answered = true; }));
        // Waits as long as an answer would take, so that a callback arriving late would be noticed
        // too.
        advance(kits::Alipay::kAnswerDelay);
        waitUntilIdle();
        EXPECT_FALSE(answered);
        EXPECT_TRUE(kits::Alipay::shared().calls().empty());
    }
    // The good key still signs after the bad ones.
    EXPECT_TRUE(AlipayOrderString::signString("partner=\"1\"", good));
}

TEST_F(WalletPaymentsTest, TheClientsResultReadsByItsResultAndMemo)
{
    using Outcome = AlipayOrderString::Outcome;
    // Where the status does not decide, a result of two or more characters means success: "ok" and
    // the number 42 pass, while "x" and the single character "好", three bytes long, do not. After
    // that the memo has to match the cancellation text exactly; with a space at its end the
    // outcome is Failed.
    struct Case {
        base::Json result;
        Outcome outcome;
    };
    // The status is read first, as text or as a number. 4000 and 6002 mean failed and 6001
    // cancelled; 9000, 8000 and a status that is a list leave the decision to the result.
    const Case cases[] = {
        {{{"resultStatus", "9000"}, {"result", "ok"}, {"memo", ""}}, Outcome::Success},
        // A status that says failed or cancelled is never a success, whatever "result" says.
        {{{"resultStatus", "4000"}, {"result", "支付"}, {"memo", "用户中途取消"}}, Outcome::Failed},
        {{{"resultStatus", 6001}, {"result", "partner=\"1\""}, {"memo", ""}}, Outcome::Cancelled},
        {{{"resultStatus", "6002"}, {"result", "支付成功"}, {"memo", ""}}, Outcome::Failed},
        {{{"resultStatus", "8000"}, {"result", "处理中"}, {"memo", ""}}, Outcome::Success},
        {{{"resultStatus", {1}}, {"result", "ok"}}, Outcome::Success},
        {{{"resultStatus", "9000"}, {"result", "x"}, {"memo", ""}}, Outcome::Failed},
        {{{"result", ""}, {"memo", "用户中途取消"}}, Outcome::Cancelled},
        {{{"result", "好"}, {"memo", "用户中途取消 "}}, Outcome::Failed},
        {{{"result", 42}}, Outcome::Success},
        {base::Json::object(), Outcome::Failed},
        {base::Json("not an object"), Outcome::Failed},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AlipayOrderString::outcome(test.result), test.outcome) << test.result.dump();
}

// webData() takes what follows the question mark in the router's address, percent-decodes it and
// parses it as JSON. It returns a value only for the two purchase addresses and only when the JSON
// is an object.
TEST_F(WalletPaymentsTest, TheSheetReadsThePurchaseFromTheRoutersAddress)
{
    const std::string purchase = R"({"integral":"30","list":[{"goods_name":"山茶"}]})";
    struct Case {
        const char* name;
        std::string address;
        bool object;
    };
    // Each refused address breaks one condition: the JSON is a list, there is nothing to parse,
    // the head is another one, or the last percent sign lacks its two digits.
    const Case cases[] = {
        {"points pay", "vaz://wy.pointsPay?" + base::percentEncode(purchase), true},
        {"exchange", "vaz://wy.exchange?" + base::percentEncode(purchase), true},
        {"an array", "vaz://wy.pointsPay?" + base::percentEncode("[1]"), false},
        {"nothing after the head", "vaz://wy.pointsPay", false},
        {"only the separator", "vaz://wy.exchange?", false},
        {"another address", "http://site.example/?" + base::percentEncode(purchase), false},
        {"broken escape", "vaz://wy.pointsPay?%E5%", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The address is kept in the shared router, so each case sets its own before the sheet
        // reads it.
        KRHtmlToApp::sharedKRHtmlToApp().setUrlStr(test.address);
        auto data = HNPNoEnoughGifeVc::webData();
        EXPECT_EQ(data.has_value(), test.object);
        if (data) {
            // Reading a name from inside the list shows that nested values and text beyond ASCII
            // survive the decoding.
            EXPECT_EQ(base::stringValue((*data)["list"][0], "goods_name"), "山茶");
        }
    }
}

} // namespace
