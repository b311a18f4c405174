/*
 * Drives the wallet's charge, payment and short-balance pages on a test screen, against scripted
 * wallet replies and a scripted Alipay client. A reply is queued before the step that asks for it,
 * be it a page's appearance or a tap; once the request is done, the rows, the alerts, the fields
 * sent and the page on top are checked. Two counts matter throughout: requests on the recharge
 * route, which make orders, and calls to the Alipay client, which pay them. Both grow during a
 * test, so a check has to reckon with what earlier steps left.
 */
#include "wallet/forms/ChargePages.h"
#include "wallet/forms/PasswordPages.h"
#include "wallet/forms/FormScreens.h"
#include "wallet/payment/HNPNoEnoughGifeVc.h"

#include "FormTestSupport.h"
#include "support/SettingsDocument.h"

#include "core/store/VersionedArchive.h"

#include "kits/Alipay.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <gmock/gmock.h>

using namespace velmora::test;
using testing::ElementsAre;

// Named: the test files share one unity batch.
namespace chargepagestest {

// The order's pairs as the Alipay client got them.
std::string alipayPair(const std::string& order, const std::string& key)
{
    const std::string head = key + "=\"";
    const size_t at = order.find(head);
    if (at == std::string::npos)
        return "<none>";
    // The search starts behind the opening quote; started at the head it would find that one
    // instead.
    const size_t end = order.find('"', at + head.size());
    return order.substr(at + head.size(), end - at - head.size());
}

class ChargePagesTest : public FormPageTest {
protected:
    std::string lastAlipayOrder()
    {
        const auto calls = kits::Alipay::shared().calls();
        return calls.empty() ? std::string() : calls.back().arguments[0].get<std::string>();
    }
    // Tests that compare this with a fixed 0 or 1 rely on the shared client starting without
    // calls; the others take the count first and measure from it.
    size_t alipayCalls() { return kits::Alipay::shared().calls().size(); }

    // The price goes in as both integral and money, the balance as userPoint, and the goods list,
    // param and callback URL come from the sample order. The page asks for a charge order on its
    // first appearance, so a caller queues that reply before presenting what it gets here.
    std::shared_ptr<RmbChargeTableViewController> moneyPage(const std::string& price, const std::string& balance)
    {
        const base::Json order = sampleGoodsOrder();
        RmbChargeTableViewController::Params params;
        params.list = order["list"];
        params.integral = price;
        params.userPoint = balance;
        params.currencyId = "4";
        params.currencyType = "2";
        params.money = price;
        params.uid = "20001";
        params.appKind = "tolvex_10001";
        params.appId = "1000000001";
        params.token = "vl-rmb-8d2e4b17";
        params.param = base::stringValue(order, "param");
        params.callbackUrl = base::stringValue(order, "callbackUrl");
        return std::make_shared<RmbChargeTableViewController>(std::move(params));
    }
    // A failed assertion in this helper leaves only the helper; the test itself goes on to its
    // next line.
    void tapSelect(PayWayCell& row)
    {
        ASSERT_TRUE(ui.tap(row.selectButton()));
        ui.settle();
    }
};

TEST_F(ChargePagesTest, TheChargeOrderPageShowsThePriceAndPaysItThroughAlipay)
{
    // 1250 units are 12.50 yuan. The order is built in place, without a wallet reply, so the texts
    // and amounts below come from it alone.
    auto page = std::make_shared<MyChargeOrderTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeOrderTableViewController::Params{
            QMOrder::ProductWithorder_sn("SQ7", Money::fromUnits(1250), "积分充值", "积分充值：充值12.50元"),
            {}});
    page->setTitle("充值支付");
    present(page);
    EXPECT_EQ(value(*page, 0, 0), "积分充值");
    EXPECT_EQ(value(*page, 0, 1), "12.50元");
    EXPECT_EQ(value(*page, 2, 0), "12.50元");
    EXPECT_TRUE(page->tableView()->cellForRowAtIndexPath({1, 0})->isHidden());

    // Switching the way off and on again.
    auto alipay = std::dynamic_pointer_cast<MyAlipayTableViewCell>(page->tableView()->cellForRowAtIndexPath({3, 0}));
    // The cast also checks the row's kind; without the assertion the next lines would go through a
    // null pointer.
    ASSERT_TRUE(alipay);
    EXPECT_TRUE(alipay->selectButton()->isSelected());
    ASSERT_TRUE(page->payButton()->isEnabled());
    tapSelect(*alipay);
    EXPECT_FALSE(page->payButton()->isEnabled());
    EXPECT_EQ(page->payButton()->backgroundColor(), walletforms::kGrey);
    EXPECT_EQ(page->payButton()->currentTitle(), "确认支付");
    tapSelect(*alipay);
    EXPECT_TRUE(page->payButton()->isEnabled());
    EXPECT_EQ(page->payButton()->backgroundColor(), walletforms::kGreen);

    // Scripted before the tap, so that the client has its answer ready when the order reaches it.
    kits::Alipay::shared().scriptResult({{"resultStatus", "9000"}, {"result", "ok=1"}});
    ASSERT_TRUE(ui.tap(page->payButton()));
    // The order may reach the client after the tap has returned, so the test pumps until it is
    // there before reading it.
    ASSERT_TRUE(pumpUntil([&] { return alipayCalls() == 1; }));
    const std::string order = lastAlipayOrder();
    EXPECT_EQ(alipayPair(order, "total_fee"), "12.50");
    EXPECT_EQ(alipayPair(order, "out_trade_no"), "SQ7");
    EXPECT_EQ(alipayPair(order, "subject"), "积分充值");
    EXPECT_EQ(alipayPair(order, "body"), "积分充值：充值12.50元");
}

// The order's amount as the service sent it, to the fen: 8.505 is paid as 8.51, and one that does not
// read stops the payment instead of paying 0.00.
TEST_F(ChargePagesTest, TheChargeOrderPaysItsAmountRoundedOrNothing)
{
    struct Case {
        base::Json payMoney;
        const char* shown;
        const char* paid; // nullptr: nothing goes to Alipay
    };
    // The two grounds for refusal look different on the page. An amount that does not read shows
    // as an empty text, while one that reads but comes to zero or less still shows, as 0.00元 or
    // -5.00元. The border lies at half a fen: 0.005 rounds up and is paid, 0.004 is not.
    const Case cases[] = {
        {8.505, "8.51元", "8.51"},
        {"12.345", "12.35元", "12.35"},
        {"0.005", "0.01元", "0.01"},
        {"8.5元", "", nullptr},
        {nullptr, "", nullptr},
        // No order for nothing: nothing is signed for 0.00 yuan or less.
        {"0.004", "0.00元", nullptr},
        {"0", "0.00元", nullptr},
        {-5, "-5.00元", nullptr},
        {"-0.01", "-0.01元", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.payMoney.dump());
        // The calls of earlier cases stay counted, so each case measures from here.
        const size_t calls = alipayCalls();
        auto page = std::make_shared<MyChargeOrderTableViewController>(ui::TableViewStyle::Grouped,
            MyChargeOrderTableViewController::Params{
                QMOrder::modelWithDic(
                    {{"order_sn", "SQ8"}, {"order_name", "积分充值"}, {"pay_money", test.payMoney}}),
                {}});
        present(page);
        EXPECT_EQ(value(*page, 0, 1), test.shown);
        EXPECT_EQ(value(*page, 2, 0), test.shown);
        // Scripted for the refused amounts too, so that nothing but the page itself holds the
        // payment back.
        kits::Alipay::shared().scriptResult({{"resultStatus", "9000"}, {"result", "ok=1"}});
        ASSERT_TRUE(ui.tap(page->payButton()));
        // When nothing is paid there is no event to wait for, so the page is left to run out of
        // work before the count is read.
        waitUntilIdle();
        ui.settle();
        if (test.paid) {
            ASSERT_EQ(alipayCalls(), calls + 1);
            EXPECT_EQ(alipayPair(lastAlipayOrder(), "total_fee"), test.paid);
        } else {
            EXPECT_EQ(alipayCalls(), calls);
            EXPECT_THAT(alertsOnScreen(), ElementsAre("订单异常:"));
            closeAlert();
        }
        root->dismissViewController(false);
        ui.settle();
    }
}

TEST_F(ChargePagesTest, TheMoneyPaymentPageChoosesTheBalanceOrAlipay)
{
    // The page sends its own charge order as it appears, so this reply has to be queued before
    // present.
    server().enqueue(kRechargeRoute, standin::Reply::json({{"ret", 1}, {"order_sn", "SQ1"}, {"order_name", "余额充值"},
                                         {"order_detail", "充值12.00元"}, {"pay_money", "12.00"}}));
    auto page = moneyPage("12.00", "36.50");
    present(page);
    answer();
    // The page's own charge order, made once on its first appearance.
    ASSERT_EQ(requests(kRechargeRoute).size(), 1u);
    // order_name is empty in this first request; the second one, further down, carries the name
    // that this reply brings. The price goes out as text with both decimals, under pay_money and
    // integral alike.
    EXPECT_EQ(sent(requests(kRechargeRoute)[0], {"order_from", "order_way", "order_name", "pay_money", "currency_id",
                                                   "currency_type", "integral", "rate"}),
        (base::Json{{"order_from", "1"}, {"order_way", "6"}, {"order_name", ""}, {"pay_money", "12.00"},
            {"currency_id", "4"}, {"currency_type", "2"}, {"integral", "12.00"}, {"rate", "1"}}));
    EXPECT_EQ(page->orderSn(), "SQ1");
    EXPECT_EQ(page->title(), "人民币支付");
    EXPECT_EQ(value(*page, 0, 1), "12.00元");
    EXPECT_TRUE(ui.findText("36.50元"));
    // Way 1 is Alipay and way 2 the balance, as the selected rows show.
    EXPECT_EQ(page->way(), 1);
    ASSERT_TRUE(page->alipayRow() && page->rmbRow());
    EXPECT_TRUE(page->alipayRow()->selectButton()->isSelected());
    EXPECT_FALSE(page->rmbRow()->selectButton()->isSelected());

    // The balance: the balance charge page takes the order over, nothing is sent.
    tapSelect(*page->rmbRow());
    EXPECT_EQ(page->way(), 2);
    EXPECT_FALSE(page->alipayRow()->selectButton()->isSelected());
    ASSERT_TRUE(ui.tap("马上支付"));
    ui.settle();
    answer();
    auto balance = std::dynamic_pointer_cast<BalanceChargeViewController>(navigation->topViewController());
    ASSERT_TRUE(balance);
    // The balance page gets the balance as sum and the price as integral, along with the token,
    // app kind and goods list this page was opened with.
    EXPECT_EQ(balance->params().sum, "36.50");
    EXPECT_EQ(balance->params().integral, "12.00");
    EXPECT_EQ(balance->params().token, "vl-rmb-8d2e4b17");
    EXPECT_EQ(balance->params().appKind, "tolvex_10001");
    EXPECT_EQ(balance->params().list.size(), 2u);
    EXPECT_EQ(requests(kRechargeRoute).size(), 1u);

    // Back on the page Alipay is chosen again; its charge order is paid as the wallet answered it.
    navigation->popViewController(false);
    ui.settle();
    EXPECT_EQ(page->way(), 1);
    // The detail stands under order_detial in this reply, where the first one used order_detail;
    // the body of the Alipay order must still carry it.
    server().enqueue(kRechargeRoute, standin::Reply::json({{"ret", 1}, {"order_sn", "SQ2"}, {"order_name", "余额充值"},
                                         {"order_detial", "溪畔小铺：充值12.00元"}, {"pay_money", "12.00"}}));
    kits::Alipay::shared().scriptResult({{"resultStatus", "9000"}, {"result", "ok=1"}});
    ASSERT_TRUE(ui.tap("马上支付"));
    ASSERT_TRUE(pumpUntil([&] { return alipayCalls() == 1; }));
    ASSERT_EQ(requests(kRechargeRoute).size(), 2u);
    // Unlike the first request, this one takes the order name from the earlier reply and sends the
    // page's title and the opener's param and callback URL. info and details_url were not given to
    // the page and go out as empty text.
    EXPECT_EQ(
        sent(requests(kRechargeRoute)[1],
            {"order_name", "pay_money", "title", "info", "details_url", "param", "callback_url", "rate"}),
        (base::Json{{"order_name", "余额充值"}, {"pay_money", "12.00"}, {"title", "人民币支付"}, {"info", ""},
            {"details_url", ""}, {"param", page->params().param},
            {"callback_url", page->params().callbackUrl}, {"rate", "1"}}));
    const std::string order = lastAlipayOrder();
    // SQ2 and not SQ1: the order just made is the one paid, not the one made when the page first
    // appeared.
    EXPECT_EQ(alipayPair(order, "out_trade_no"), "SQ2");
    EXPECT_EQ(alipayPair(order, "body"), "溪畔小铺：充值12.00元");
    EXPECT_EQ(alipayPair(order, "total_fee"), "12.00");
    // Alipay's answer has to arrive before the button takes another tap, so time is run on before
    // the next payment.
    run(5);

    // A refusal shows the wallet's message.
    server().enqueue(kRechargeRoute, standin::Reply::json({{"ret", 0}, {"msg", "订单已关闭"}}));
    ASSERT_TRUE(ui.tap("马上支付"));
    answer();
    EXPECT_THAT(alertsOnScreen(), ElementsAre(":订单已关闭"));
    EXPECT_EQ(alipayCalls(), 1u);
}

// Two quick taps on a button that sends money make one order or one payment: the second tap, while
// the first one's request is unanswered, does nothing; once it is answered the button works again.
TEST_F(ChargePagesTest, AMoneyButtonTakesNoSecondTapUntilItsRequestIsAnswered)
{
    // One order for all three parts: the wallet's reply to the charge page and to the money page,
    // and the model behind the order page.
    const base::Json order = {{"ret", 1}, {"order_sn", "SQ9"}, {"order_name", "积分充值"},
        {"order_detail", "积分充值：充值10.00元"}, {"pay_money", "10.00"}, {"integral", "100"}};

    // The charge: one "order/recharge", one order page.
    server().enqueue(kCurrencyRoute,
        standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_name", "积分"},
            {"currency_type", "1"}, {"rate", "10"}}));
    auto charge = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeTableViewController::Params{.currencyId = "3", .currencyName = "积分", .rate = "10"});
    present(charge);
    answer();
    ui.type("100");
    ui.settle();
    ASSERT_TRUE(charge->chargeButton()->isEnabled());
    // The held reply keeps the request open until release(), which gives the second tap a sure
    // place between question and answer.
    auto answered = server().hold(kRechargeRoute, standin::Reply::json(order));
    ASSERT_TRUE(ui.tap(charge->chargeButton()));
    // The first request must have arrived before the second tap, or the test would not show that
    // an open request blocks it.
    ASSERT_TRUE(pumpUntil([&] { return requests(kRechargeRoute).size() == 1; }));
    // Whether this tap lands is not checked, since a blocked button may refuse it; the request
    // count tells what matters.
    ui.tap(charge->chargeButton());
    ui.settle();
    answered->release();
    ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 2; }));
    answer();
    EXPECT_EQ(requests(kRechargeRoute).size(), 1u);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "one order page";
    // Answered: back on the page the button orders again.
    navigation->popViewController(false);
    ui.settle();
    // A reply with neither ret nor an order is a refusal. It must free the button just as a
    // success does, which the third request shows.
    server().enqueue(kRechargeRoute, standin::Reply::json({{"msg", "下单失败"}}));
    ASSERT_TRUE(ui.tap(charge->chargeButton()));
    answer();
    EXPECT_EQ(requests(kRechargeRoute).size(), 2u);
    closeAlert();
    server().enqueue(kRechargeRoute, standin::Reply::json(order));
    ASSERT_TRUE(ui.tap(charge->chargeButton()));
    answer();
    EXPECT_EQ(requests(kRechargeRoute).size(), 3u) << "a refusal answers too";
    root->dismissViewController(false);
    ui.settle();

    // The charge order page: one payment to Alipay until Alipay answers.
    auto pay = std::make_shared<MyChargeOrderTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeOrderTableViewController::Params{QMOrder::modelWithDic(order), {}});
    present(pay);
    kits::Alipay::shared().scriptResult({{"resultStatus", "6001"}, {"memo", "用户中途取消"}, {"result", ""}});
    // Later counts start from here: one call after two quick taps, two after Alipay has answered
    // and the member pays again, three after the money page.
    const size_t before = alipayCalls();
    ASSERT_TRUE(ui.tap(pay->payButton()));
    ui.tap(pay->payButton());
    ui.settle();
    EXPECT_EQ(alipayCalls(), before + 1);
    // Gives the scripted answer time to come in, because a tap before it would be ignored.
    run(5);
    kits::Alipay::shared().scriptResult({{"resultStatus", "6001"}, {"memo", "用户中途取消"}, {"result", ""}});
    ASSERT_TRUE(ui.tap(pay->payButton()));
    ui.settle();
    EXPECT_EQ(alipayCalls(), before + 2) << "Alipay answered: the member may pay again";
    run(5);
    root->dismissViewController(false);
    ui.settle();

    // The money payment page: one Alipay order, then one payment.
    server().enqueue(kRechargeRoute, standin::Reply::json(order));
    auto money = moneyPage("10.00", "0");
    present(money);
    answer();
    // The charge page made three orders, and the fourth is the money page's own on appearing. The
    // tap below makes the fifth.
    ASSERT_EQ(requests(kRechargeRoute).size(), 4u);
    answered = server().hold(kRechargeRoute, standin::Reply::json(order));
    ASSERT_TRUE(ui.tap("马上支付"));
    ASSERT_TRUE(pumpUntil([&] { return requests(kRechargeRoute).size() == 5; }));
    ui.tap("马上支付");
    ui.settle();
    answered->release();
    ASSERT_TRUE(pumpUntil([&] { return alipayCalls() == before + 3; }));
    // By now the order request is answered and its payment has gone to Alipay; this tap must start
    // neither of them again.
    ui.tap("马上支付");
    ui.settle();
    answer();
    EXPECT_EQ(requests(kRechargeRoute).size(), 5u);
    EXPECT_EQ(alipayCalls(), before + 3);
}

TEST_F(ChargePagesTest, TheMoneyWayIsGreyWhenTheBalanceIsShortAndEachPageKeepsItsRows)
{
    struct Case {
        std::string price, balance;
        bool active;
    };
    std::vector<std::shared_ptr<RmbChargeTableViewController>> pages;
    // The price is compared with the balance as an amount: 20 of 20 is enough, 20.01 is not, and
    // 9.5 of 10 is enough although 9.5 sorts after 10 as text.
    for (const Case& c : {Case{"30", "20", false}, Case{"20", "20", true}, Case{"20.01", "20", false},
             Case{"9.5", "10", true}}) {
        // A dropped reply leaves the page without a charge order, which the end of the test needs,
        // and shows that the state of the balance row does not depend on one.
        server().enqueue(kRechargeRoute, standin::Reply::dropped());
        auto page = moneyPage(c.price, c.balance);
        present(page);
        answer();
        ASSERT_TRUE(page->rmbRow());
        EXPECT_EQ(page->rmbRow()->isUserInteractionEnabled(), c.active) << c.price << " vs " << c.balance;
        EXPECT_EQ(page->rmbRow()->backgroundColor(),
            c.active ? ui::Color::rgb(255, 255, 255) : ui::Color::rgb(225, 226, 229));
        if (!c.active) {
            // A touch on the greyed way changes nothing.
            ui.tap(page->rmbRow()->selectButton());
            ui.settle();
            EXPECT_EQ(page->way(), 1);
        }
        // The pages are kept in the vector so that their rows stay alive; the address of a freed
        // row could come back for a new one and upset the comparison.
        for (const auto& earlier : pages)
            EXPECT_NE(earlier->rmbRow(), page->rmbRow());
        pages.push_back(page);
        root->dismissViewController(false);
        ui.settle();
    }
    // Without its charge order the page pays nothing.
    auto page = pages.back();
    // This is the page with 9.5 against 10, whose first request was dropped. Appearing a second
    // time sends nothing new, hence four requests at the end for four pages.
    present(page);
    ASSERT_TRUE(ui.tap("马上支付"));
    answer();
    EXPECT_THAT(alertsOnScreen(), ElementsAre("订单异常:"));
    closeAlert();
    // Called directly, because the refusal must hold in the method as well as behind the button.
    page->clickAliCharge();
    ui.settle();
    EXPECT_THAT(alertsOnScreen(), ElementsAre("订单异常:"));
    EXPECT_EQ(requests(kRechargeRoute).size(), 4u) << "only the first appearances asked";
    EXPECT_EQ(alipayCalls(), 0u);
}

TEST_F(ChargePagesTest, TheCurrencyChargePricesAsTheMemberTypesAndCreatesTheOrder)
{
    server().enqueue(kCurrencyRoute, standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_name", "积分"},
                                         {"currency_type", "1"}, {"rate", "10"}}));
    auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeTableViewController::Params{.currencyId = "3", .currencyName = "积分", .rate = "10"});
    page->setTitle("充值积分");
    present(page);
    EXPECT_EQ(value(*page, 1, 0), "0元");
    EXPECT_FALSE(page->chargeButton()->isEnabled());
    answer();
    EXPECT_EQ(requests(kCurrencyRoute).size(), 1u) << "a rate of 1 or more asks once";
    EXPECT_EQ(requests(kCurrencyRoute)[0].param("currency_id"), "3");
    EXPECT_EQ(value(*page, 0, 0), "1:10");
    ASSERT_TRUE(page->inputField());
    EXPECT_EQ(page->inputField()->placeholder(), "请输入充值数量");
    EXPECT_EQ(page->inputField()->keyboardType, ui::KeyboardType::DecimalPad);
    // ui.type names no field, so the steps below need this one to have the focus.
    EXPECT_TRUE(page->inputField()->isFirstResponder());

    struct Step {
        std::string typed;
        std::string shown;
        bool on;
    };
    // The rate is 10 a yuan. 25 is no multiple of 10; 50010 would cost 5001 yuan and is over the
    // limit, while 50000 costs exactly 5000 and passes. 100 comes last because the order below is
    // made from what is left in the field.
    for (const Step& step : {Step{"25", "数值必须为10的倍数", false}, Step{"50010", "额度不能超过5000", false},
             Step{"50000", "5000元", true}, Step{"", "0元", false}, Step{"100", "10元", true}}) {
        page->inputField()->setText("");
        // For the empty step a space is typed and deleted, so that the field goes through an edit
        // and ends empty instead of just being set so.
        ui.type(step.typed.empty() ? " " : step.typed);
        if (step.typed.empty())
            ui.press(ui::Key::Backspace);
        ui.settle();
        EXPECT_EQ(value(*page, 1, 0), step.shown) << step.typed;
        EXPECT_EQ(page->chargeButton()->isEnabled(), step.on) << step.typed;
    }

    server().enqueue(kRechargeRoute, standin::Reply::json({{"ret", 1}, {"order_sn", "SQ9"}, {"order_name", "积分充值"},
                                         {"order_detail", "积分充值：充值10.00元"}, {"pay_money", "10.00"}, {"integral", "100"}}));
    ASSERT_TRUE(ui.tap(page->chargeButton()));
    answer();
    ASSERT_EQ(requests(kRechargeRoute).size(), 1u);
    // 100 at 10 a yuan is sent as 10.00 yuan. The integral of a type 1 currency goes without
    // decimals, unlike that of a type 2 currency.
    EXPECT_EQ(sent(requests(kRechargeRoute)[0], {"pay_money", "integral", "currency_id", "currency_type", "rate"}),
        (base::Json{{"pay_money", "10.00"}, {"integral", "100"}, {"currency_id", "3"}, {"currency_type", "1"},
            {"rate", "10"}}));
    auto orderPage = std::dynamic_pointer_cast<MyChargeOrderTableViewController>(navigation->topViewController());
    ASSERT_TRUE(orderPage);
    EXPECT_EQ(orderPage->title(), "充值支付");
    EXPECT_EQ(orderPage->params().chargeOrder.order_sn, "SQ9");
    // The rate reaches the order page with the currency, since the charge order's reply carries
    // none.
    EXPECT_EQ(orderPage->params().currency.rate, "10");
}

// The charge order reads "ret" by its presence, but only a whole number is a "ret": anything else is
// a refusal that opens no payment.
TEST_F(ChargePagesTest, AChargeOrderWhoseRetIsNoWholeNumberOpensNoPayment)
{
    server().enqueue(kCurrencyRoute,
        standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_name", "积分"},
            {"currency_type", "1"}, {"rate", "10"}}));
    auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeTableViewController::Params{.currencyId = "3", .currencyName = "积分", .rate = "10"});
    present(page);
    answer();
    ui.type("100");
    ui.settle();
    ASSERT_TRUE(page->chargeButton()->isEnabled());
    // Apart from ret the order is complete, so only ret can be the ground for refusing it.
    const base::Json order
        = {{"order_sn", "SQ9"}, {"order_name", "积分充值"}, {"pay_money", "10.00"}, {"integral", "100"}};
    // Text with letters after the digit, a boolean, a fraction and null: a lenient reading could
    // take the first three for 1. The reply has no msg, so the page shows its own text.
    for (const base::Json& ret :
        {base::Json("1abc"), base::Json(true), base::Json(1.5), base::Json(nullptr)}) {
        SCOPED_TRACE(ret.dump());
        base::Json reply = order;
        reply["ret"] = ret;
        server().enqueue(kRechargeRoute, standin::Reply::json(reply));
        ASSERT_TRUE(ui.tap(page->chargeButton()));
        answer();
        EXPECT_THAT(alertsOnScreen(), ElementsAre(":充值失败,请重试..."));
        closeAlert();
        EXPECT_EQ(navigation->topViewController(), page) << "no payment page";
    }
    // Any whole number is there: the order opens.
    base::Json reply = order;
    // A ret of 0 given as text counts as well: being a whole number decides, not the value. This
    // is the fifth request, after four refusals.
    reply["ret"] = "0";
    server().enqueue(kRechargeRoute, standin::Reply::json(reply));
    ASSERT_TRUE(ui.tap(page->chargeButton()));
    answer();
    EXPECT_EQ(requests(kRechargeRoute).size(), 5u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MyChargeOrderTableViewController>(navigation->topViewController()));
}

// The charge button shows its order is on its way until the reply, and when it times out.
TEST_F(ChargePagesTest, TheChargeButtonShowsItsOrderIsOnItsWay)
{
    server().enqueue(kCurrencyRoute,
        standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_name", "积分"},
            {"currency_type", "1"}, {"rate", "10"}}));
    auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeTableViewController::Params{.currencyId = "3", .currencyName = "积分", .rate = "10"});
    present(page);
    answer();
    ui.type("100");
    ui.settle();
    // The hold is put on the reply itself, so the button can be looked at while its request is
    // still open.
    auto hold = std::make_shared<standin::Hold>();
    standin::Reply refused = standin::Reply::json({{"msg", "暂停充值"}});
    refused.hold = hold;
    server().enqueue(kRechargeRoute, refused);
    ASSERT_TRUE(ui.tap(page->chargeButton()));
    ASSERT_TRUE(pumpUntil([&] { return requests(kRechargeRoute).size() == 1; }));
    ui.settle();
    EXPECT_TRUE(walletforms::isWaitingForTesting(*page->chargeButton()));
    // A tap during the wait; the count after the release shows that it sent nothing.
    ui.tap(page->chargeButton());
    ui.settle();
    hold->release();
    answer();
    EXPECT_EQ(requests(kRechargeRoute).size(), 1u) << "it takes no second tap";
    EXPECT_FALSE(walletforms::isWaitingForTesting(*page->chargeButton()));
    EXPECT_THAT(alertsOnScreen(), ElementsAre(":暂停充值"));
    closeAlert();

    // A request that never answers gives the button back at its time-out.
    server().enqueue(kRechargeRoute, standin::Reply::dropped());
    ASSERT_TRUE(ui.tap(page->chargeButton()));
    answer();
    EXPECT_FALSE(walletforms::isWaitingForTesting(*page->chargeButton()));
    EXPECT_EQ(requests(kRechargeRoute).size(), 2u);
    EXPECT_TRUE(page->chargeButton()->isUserInteractionEnabled());
}

TEST_F(ChargePagesTest, TheCurrencyChargeAsksTwiceWithoutARateAndShowsRefusals)
{
    // Without a rate in its params the page asks twice, so two replies are queued. The first is a
    // refusal and the second is not JSON, yet a single alert is on screen.
    server().enqueue(kCurrencyRoute, standin::Reply::json({{"msg", "货币不存在"}}));
    server().enqueue(kCurrencyRoute, standin::Reply::text("not json"));
    auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeTableViewController::Params{.currencyId = "9", .currencyName = "金币值"});
    present(page);
    answer();
    EXPECT_EQ(requests(kCurrencyRoute).size(), 2u);
    EXPECT_THAT(alertsOnScreen(), ElementsAre(":货币不存在"));
    closeAlert();
    EXPECT_EQ(value(*page, 0, 0), "");
    EXPECT_EQ(page->inputField()->placeholder(), "");
    // Without a currency nothing is priced or sent.
    ui.type("100");
    ui.settle();
    EXPECT_EQ(value(*page, 1, 0), "0元");
    // Called past the button, to show that the method itself sends nothing without a currency.
    page->clickCharge2();
    answer();
    EXPECT_TRUE(requests(kRechargeRoute).empty());
    auto input = std::dynamic_pointer_cast<MyChargeInputTableViewCell>(page->tableView()->cellForRowAtIndexPath({0, 1}));
    // The caption uses the name the opener gave, as no reply has named the currency.
    EXPECT_EQ(input->firstLabel->text(), "金币值充值");

    // A money currency at 3 a yuan.
    server().enqueue(kCurrencyRoute, standin::Reply::json({{"ret", 0}, {"currency_id", "9"}, {"currency_name", "金币值"},
                                         {"currency_type", "2"}, {"rate", "3"}}));
    // The reply's ret is 0, yet the currency is taken because its fields are there. The charge
    // order that follows is refused for its missing ret.
    page->getCurrencyId();
    answer();
    EXPECT_EQ(value(*page, 0, 0), "1:3");
    EXPECT_EQ(value(*page, 1, 0), "33.33元") << "what was typed is priced once the rate is known";
    page->inputField()->setText("");
    ui.type("10");
    ui.settle();
    EXPECT_EQ(value(*page, 1, 0), "3.33元");
    server().enqueue(kRechargeRoute, standin::Reply::json({{"msg", "下单失败"}}));
    page->clickCharge2();
    answer();
    EXPECT_THAT(alertsOnScreen(), ElementsAre(":下单失败"));
    ASSERT_EQ(requests(kRechargeRoute).size(), 1u);
    EXPECT_EQ(requests(kRechargeRoute).back().param("pay_money"), "3.33");
    // A type 2 currency sends its integral with two decimals, where type 1 sent a bare 100. The
    // price beside it is 10 at 3 a yuan, so 3.33.
    EXPECT_EQ(requests(kRechargeRoute).back().param("integral"), "10.00");
    EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(ChargePagesTest, TheBalanceShortPagesLeadToTheChargePages)
{
    // An unreadable sum becomes zero here, so a slip in a literal would show as a wrong balance in
    // the checks.
    auto accountOf = [](const std::string& sum) {
        QMAccountInfo info;
        info.currency_name = "积分";
        info.sum = Money::parse(sum).value_or(Money());
        return info;
    };
    // The order's page: a points currency charges on the charge-and-pay sheet.
    NewNoEnoughTabelViewController::Order order;
    order.diyMoney = "所需虚拟金币";
    auto page = std::make_shared<NewNoEnoughTabelViewController>(
        ShortBalancePage::Balance{"5000", "3", accountOf("12.5")}, std::move(order));
    present(page);
    EXPECT_EQ(page->title(), "积分换礼");
    // This page gives its first row no height, so the amount in row 1 is the first thing the
    // member sees.
    EXPECT_EQ(page->tableView()->rectForRow({0, 0}).height(), 0);
    EXPECT_TRUE(ui.findText("抱歉，您积分不足"));
    EXPECT_TRUE(ui.findText("您可进行积分充值 , 而后兑换奖品"));
    EXPECT_EQ(page->chargeButton()->currentTitle(), "充值积分");
    // 78 leaves room for the charge button above; with payments off this button moves up to 16.
    EXPECT_EQ(page->giveUpButton()->frame().origin.y, 78);
    auto money = std::dynamic_pointer_cast<MyChargeTableViewCell>(page->cellForRowAtIndexPath(*page->tableView(), {0, 1}));
    EXPECT_EQ(money->firstLabel->frame().width(), 120);
    EXPECT_EQ(money->valueLabel->text(), "5000积分");

    // The currency_type in the reply decides which page the button opens: type 1 the
    // charge-and-pay sheet here, type 2 the currency charge page further down.
    server().enqueue(kCurrencyRoute, standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_name", "积分"},
                                         {"currency_type", "1"}, {"rate", "10"}}));
    ASSERT_TRUE(ui.tap(page->chargeButton()));
    answer();
    auto sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(navigation->topViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->params().order_alipay_from, "3");
    EXPECT_EQ(sheet->params().pay_order_alipay_from, "8");
    EXPECT_EQ(sheet->params().yesBtnTitle, "充值并打赏");
    // 12.50 is cut to 12.00 and not rounded; rounding the half up would give 1300 units.
    EXPECT_EQ(sheet->params().haveGift, Money::fromUnits(1200)) << "the balance in whole yuan";
    EXPECT_EQ(sheet->params().currency_id, "3");
    EXPECT_EQ(sheet->params().currency_type, "1");
    EXPECT_TRUE(sheet->params().fullScreen);
    navigation->popViewController(false);
    ui.settle();

    // A money currency opens the currency charge page; a refusal stays.
    server().enqueue(kCurrencyRoute, standin::Reply::json({{"ret", 0}, {"msg", "暂停充值"}}));
    ASSERT_TRUE(ui.tap(page->chargeButton()));
    answer();
    EXPECT_THAT(alertsOnScreen(), ElementsAre("暂停充值:"));
    closeAlert();
    EXPECT_EQ(navigation->topViewController(), page);
    server().enqueue(kCurrencyRoute, standin::Reply::json({{"ret", 1}, {"currency_id", "4"}, {"currency_name", "余额"},
                                         {"currency_type", "2"}, {"rate", "1"}}));
    ASSERT_TRUE(ui.tap(page->chargeButton()));
    answer();
    auto charge = std::dynamic_pointer_cast<MyChargeTableViewController>(navigation->topViewController());
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->title(), "充值积分");
    EXPECT_EQ(charge->params().currencyName, "余额");
    EXPECT_EQ(charge->params().rate, "1");
    // The id stays the opener's 3 though the reply said 4, while the name and the rate are the
    // reply's. The title in turn keeps the opener's currency name, 积分.
    EXPECT_EQ(charge->params().currencyId, "3");

    // The give-up button closes the pages.
    navigation->popViewController(false);
    ui.settle();
    ASSERT_TRUE(ui.tap("暂不兑换"));
    ui.settle();
    EXPECT_FALSE(presented());
}

// The opener's balance shows first; back from the charge pages the page shows the account's balance
// as it is now, and an answer that tells none leaves it.
TEST_F(ChargePagesTest, BackFromChargingTheBalanceIsCurrent)
{
    const char* const accountInfo = "/wallet/user/account_info";
    QMAccountInfo account;
    account.currency_id = "3";
    account.currency_name = "积分";
    account.currency_type = "1";
    account.sum = Money::parse("1280").value_or(Money());
    auto page = std::make_shared<MyNoEnoughTableViewController>(
        ShortBalancePage::Balance{"2000", "3", account}, "溪畔手冲咖啡豆");
    present(page);
    EXPECT_TRUE(ui.findText("1280积分"));
    // The first appearance trusts the balance it was given and sends no request for it.
    EXPECT_TRUE(requests(accountInfo).empty());

    // The two replies are needed at two moments: the currency's before the tap that opens the
    // charge page, the account's before the pop, because the page asks for the balance as it
    // appears again. Unlike the order's page, this one opens the currency charge page for a type 1
    // currency too.
    const auto chargeAndComeBack = [&](const standin::Reply& balance) {
        server().enqueue(kCurrencyRoute,
            standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_name", "积分"},
                {"currency_type", "1"}, {"rate", "10"}}));
        ASSERT_TRUE(ui.tap(page->chargeButton()));
        answer();
        ASSERT_TRUE(std::dynamic_pointer_cast<MyChargeTableViewController>(navigation->topViewController()));
        server().enqueue(accountInfo, balance);
        navigation->popViewController(false);
        answer();
    };
    chargeAndComeBack(standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_type", "1"},
        {"currency_name", "积分"}, {"sum", "1380"}}));
    EXPECT_TRUE(ui.findText("1380积分"));
    EXPECT_FALSE(ui.findText("1280积分"));
    ASSERT_EQ(requests(accountInfo).size(), 1u);
    EXPECT_EQ(sent(requests(accountInfo).front(), {"currency_id", "currency_type"}),
        (base::Json{{"currency_id", "3"}, {"currency_type", "1"}}));

    // A refusal, a success without a sum and a dropped reply: none may put a zero or the opener's
    // 1280 in place of 1380.
    for (const standin::Reply& reply : {standin::Reply::json({{"ret", 0}, {"msg", "稍后再试"}}),
             standin::Reply::json({{"ret", 1}}), standin::Reply::dropped()}) {
        chargeAndComeBack(reply);
        EXPECT_TRUE(ui.findText("1380积分")) << reply.body;
    }
}

TEST_F(ChargePagesTest, WithPaymentsOffOnlyTheGiveUpButtonShows)
{
    // The setting is stored before the page is made, so the page finds it whichever of its steps
    // reads it.
    ASSERT_TRUE(VersionedArchive::write("AppSetting", settingsDocument({{"isOpenPay", 0}})));
    QMAccountInfo account;
    account.currency_name = "金币值";
    auto page = std::make_shared<MyNoEnoughTableViewController>(
        ShortBalancePage::Balance{"120", "3", account}, "溪畔手冲咖啡豆");
    present(page);
    EXPECT_TRUE(page->chargeButton()->isHidden());
    // With the charge button hidden this one takes the top place. 12 points stay free on each
    // side, hence the width less 24.
    EXPECT_EQ(page->giveUpButton()->frame(), (ui::Rect{12, 16, page->tableView()->bounds().width() - 24, 48}));
    EXPECT_EQ(value(*page, 0, 0), "溪畔手冲咖啡豆");
    auto price = std::dynamic_pointer_cast<MyChargeTableViewCell>(page->cellForRowAtIndexPath(*page->tableView(), {0, 1}));
    EXPECT_EQ(price->firstLabel->frame().width(), 95) << "sized by the currency's name";
    EXPECT_TRUE(ui.findText("您可进行金币值充值 , 而后支付"));
}

TEST_F(ChargePagesTest, HostileRepliesOnTheChargeRequestsChangeNothing)
{
    // Markup, a list where an object is due, nested values, an unreadable rate with a type that is
    // neither 1 nor 2, and no reply at all. Each goes through three pages in turn.
    const std::vector<standin::Reply> bodies = {standin::Reply::text("<html>busy</html>", "text/html"),
        standin::Reply::text("[1]"), standin::Reply::json({{"ret", {{"x", 1}}}, {"rate", {1, 2}}}),
        standin::Reply::json({{"ret", 1}, {"rate", "abc"}, {"currency_type", 7}}), standin::Reply::dropped()};
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.body);
        // Queued twice, because a page opened without a rate asks a second time.
        server().enqueue(kCurrencyRoute, body);
        server().enqueue(kCurrencyRoute, body);
        auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
            MyChargeTableViewController::Params{.currencyId = "3", .currencyName = "积分"});
        present(page);
        answer();
        // How many alerts come depends on the body, so they are closed until none is left; the
        // typing below needs a free screen.
        while (!alertsOnScreen().empty())
            closeAlert();
        ui.type("100");
        ui.settle();
        // An amount is typed, but without a usable currency and rate it cannot be priced, so the
        // button has to stay off.
        EXPECT_FALSE(page->chargeButton()->isEnabled());
        root->dismissViewController(false);
        ui.settle();

        // One reply is enough here, as a tap on this page's button asks once.
        server().enqueue(kCurrencyRoute, body);
        auto shortPage = std::make_shared<NewNoEnoughTabelViewController>(
            ShortBalancePage::Balance{.currencyId = "3"}, NewNoEnoughTabelViewController::Order{});
        present(shortPage);
        ASSERT_TRUE(ui.tap(shortPage->chargeButton()));
        answer();
        while (!alertsOnScreen().empty())
            closeAlert();
        root->dismissViewController(false);
        ui.settle();

        server().enqueue(kRechargeRoute, body);
        auto money = moneyPage("12.00", "36.50");
        present(money);
        answer();
        while (!alertsOnScreen().empty())
            closeAlert();
        root->dismissViewController(false);
        ui.settle();
    }
    EXPECT_EQ(alipayCalls(), 0u);
}

TEST_F(ChargePagesTest, EachPageOpensByItsClassNameWithWhatItsOpenerSets)
{
    // The router makes pages by name, so the names have to be registered before the first make.
    walletforms::registerScreens(ScreenRouter::shared());
    const base::Json order = sampleGoodsOrder();
    auto& router = ScreenRouter::shared();

    auto confirm = std::dynamic_pointer_cast<NewGiftChargeTableViewController>(router.make(routes::kGiftConfirm,
        {{"prizeVc", true}, {"accountInfo", {{"currency_name", "积分"}, {"sum", "12.5"}}}, {"list", order["list"]},
            {"integral", "20"}, {"diyTitle", ""}, {"to_uid", "20002"}}));
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->isPrizeVc());
    EXPECT_EQ(confirm->params().accountInfo.currency_name, "积分");
    EXPECT_EQ(confirm->params().list.size(), 2u);
    EXPECT_FALSE(confirm->params().post_title.has_value())
        << "an absent post title falls back to the order's";
    EXPECT_EQ(confirm->params().to_uid, "20002");

    // Settings come as JSON of whatever type the opener used: the number 2 is read as text, and a
    // list that is none still gives a page.
    auto gift = std::dynamic_pointer_cast<MyGiftTableViewController>(
        router.make(routes::kGiftExchange, {{"token", "vl-1"}, {"goodsNum", 2}, {"list", "not a list"}}));
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->params().token, "vl-1");
    EXPECT_EQ(gift->params().goodsNum, "2");

    // Text in place of the list is taken as an empty list, and the other settings are still read.
    auto balance = std::dynamic_pointer_cast<BalanceChargeViewController>(
        router.make(routes::kBalanceCharge, {{"sum", "36.50"}, {"list", "x"}, {"detailsUrl", "d"}}));
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->params().sum, "36.50");
    EXPECT_TRUE(balance->params().list.empty());
    EXPECT_EQ(balance->params().detailsUrl, "d");

    auto money = std::dynamic_pointer_cast<RmbChargeTableViewController>(
        router.make(routes::kMoneyPayment, {{"userPoint", "20"}, {"integral", "30"}, {"currencyType", "2"}}));
    ASSERT_TRUE(money);
    EXPECT_EQ(money->params().userPoint, "20");

    auto charge = std::dynamic_pointer_cast<MyChargeTableViewController>(router.make(
        routes::kCurrencyCharge, {{"currencyId", "3"}, {"rate", 10}, {"title", "充值积分"}, {"flag", true}}));
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->params().rate, "10");
    EXPECT_TRUE(charge->params().flag);
    EXPECT_EQ(charge->title(), "充值积分");

    // The order and the currency arrive as nested objects; the price text shows that the amount
    // was read from inside, 12.5 becoming 12.50.
    auto chargeOrder = std::dynamic_pointer_cast<MyChargeOrderTableViewController>(router.make(routes::kChargeOrder,
        {{"chargeOrder", {{"order_sn", "SQ1"}, {"pay_money", "12.5"}}}, {"currency", {{"rate", "10"}}}}));
    ASSERT_TRUE(chargeOrder);
    EXPECT_EQ(chargeOrder->priceText(), "12.50元");

    // An accountInfo that is no object must not stop the page from opening or lose the goods name
    // beside it.
    auto shortPage = std::dynamic_pointer_cast<MyNoEnoughTableViewController>(
        router.make(routes::kShortBalance, {{"goodsName", "灯"}, {"accountInfo", "broken"}}));
    ASSERT_TRUE(shortPage);
    EXPECT_EQ(shortPage->goodsName(), "灯");
    auto orderShort = std::dynamic_pointer_cast<NewNoEnoughTabelViewController>(
        router.make(routes::kShortBalanceOrder, {{"prizeJump", true}, {"diyCancelText", "再想想"}}));
    ASSERT_TRUE(orderShort);
    EXPECT_TRUE(orderShort->isPrizeJump());
    EXPECT_EQ(orderShort->order().diyCancelText, "再想想");
}

// The short-balance pages' "!" and its line sit side by side in every language, the lines whole and
// on screen, however long their translations ("Sorry, your 积分 balance i…" was cut in the older
// page's 140 points), and the "Total:" caption shows whole before the balance (cut in Tibetan).
TEST_F(ChargePagesTest, TheShortBalanceIconSitsBesideItsLineInEveryLanguage)
{
    QMAccountInfo account;
    account.currency_name = "积分";
    account.sum = Money::parse("1280").value_or(Money());
    struct Case {
        const char* name;
        // A function and not a finished page, so that each page is made after its language has
        // been set.
        std::function<std::shared_ptr<ui::ViewController>()> make;
        const char* sorry;
        const char* then;
    };
    const Case cases[] = {
        {"for an order",
            [&] {
                return std::make_shared<NewNoEnoughTabelViewController>(
                    ShortBalancePage::Balance{"5000", "3", account}, NewNoEnoughTabelViewController::Order{});
            },
            "抱歉，您", "充值 , 而后兑换奖品"},
        {"for a prize",
            [&] {
                return std::make_shared<MyNoEnoughTableViewController>(
                    ShortBalancePage::Balance{"5000", "3", account}, "山野露营灯");
            },
            "抱歉 , 您", "充值 , 而后支付"},
    };
    // The drawn text's cut flag tells whether the line was shortened, which the label's own text
    // would not. A failed assertion leaves just this function, and the caller goes on.
    const auto whole = [](const std::shared_ptr<ui::Label>& label) {
        ASSERT_TRUE(label);
        const auto drawn = label->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << drawn->text;
    };
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        QLLocalizable::setUserlanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name);
            present(c.make());
            // Joined from the same translated pieces around the currency's name, so the search
            // works in each language without a translation written here.
            const std::string line
                = QLLocalizable::localizedString(c.sorry) + "积分" + QLLocalizable::localizedString("不足");
            auto label = std::dynamic_pointer_cast<ui::Label>(ui.findText(line));
            ASSERT_TRUE(label) << ui.describeScreen();
            // The icon has no text to search by, so it is found as an image view that shares the
            // line's parent.
            auto icon = ui.find([&](const ui::View& view) {
                return dynamic_cast<const ui::ImageView*>(&view) && view.superview() == label->superview();
            });
            ASSERT_TRUE(icon);
            whole(label);
            // The ink is where letters are really drawn, which can be narrower than the label's
            // frame. It is in the label's own coordinates and has to be converted before it is
            // compared with the icon's frame.
            const ui::Rect ink = label->convertRectTo(label->drawnText()->ink, nullptr);
            const ui::Rect iconFrame = ui.frameOf(*icon);
            EXPECT_LE(iconFrame.maxX(), ink.minX()) << "the icon covers the first letters";
            EXPECT_GE(iconFrame.minX(), 0);
            EXPECT_LE(ink.maxX(), ui::Screen::main().size().width);
            // The line under it shows whole too.
            whole(std::dynamic_pointer_cast<ui::Label>(ui.findText(QLLocalizable::localizedString("您可进行")
                + "积分" + QLLocalizable::localizedString(c.then))));
            auto total = std::dynamic_pointer_cast<ui::Label>(
                ui.findText(QLLocalizable::localizedString("当前总数:")));
            auto sum = std::dynamic_pointer_cast<ui::Label>(ui.findText("1280积分"));
            whole(total);
            ASSERT_TRUE(sum);
            // The caption and the balance stand side by side, so a caption that shows whole could
            // still run into the sum.
            EXPECT_LE(ui.frameOf(*total).maxX(), ui.frameOf(*sum).minX());
            root->dismissViewController(false);
            ui.settle();
        }
    }
}

} // namespace chargepagestest
