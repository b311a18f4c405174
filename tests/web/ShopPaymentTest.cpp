/*
 * Drives purchases from a shop page through to the wallet and checks what is asked, what is sent
 * and what the member sees. A page's bridge address carries the purchase as encoded JSON. Points
 * are checked against the balance, confirmed in an alert, ordered and paid, while money goes to an
 * order and a trade sheet, or to a later pay order if the wallet refuses. A recording handler
 * stands in for the wallet's sheets and Alipay, and the test server answers from queued replies.
 * Replies must therefore be queued before the step that sends the request.
 */
#include "LinkRouterTest.h"

#include "web/KRHtmlToApp.h"
#include "web/bridge/BridgeAnswers.h"
#include "web/bridge/BridgeCall.h"
#include "web/browser/KRVUIWebViewController.h"
#include "web/payments/PaymentHandler.h"
#include "web/payments/ShopOrders.h"

#include "core/app/CommunityCurrency.h"
#include "core/app/CommunitySite.h"
#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Text.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/WebView.h"
#include "uikit/controls/Praise.h"

#include <set>

using namespace velmora::test;

namespace {

// Points go through account, create and payment in that order. Money skips the account check, and
// the pay order follows when creating the order was refused.
const char* const kAccount = "/wallet/user/account_info";
const char* const kCreate = "/wallet/transaction/create_order";
const char* const kPayment = "/wallet/transaction/payment";
const char* const kPayOrder = "/wallet/transaction/pay_order";

// What the wallet was asked to do, written down.
class RecordingPayment : public web::PaymentHandler {
public:
    std::vector<web::ChargeSheetSettings> chargeSheets;
    std::vector<Screen> chargeScreens;
    std::vector<web::TradeSheetSettings> tradeSheets;
    std::vector<web::AlipayOrderValues> alipayOrders;
    std::vector<std::string> accounts;
    // Kept so that a test can deliver the Alipay result later, at a moment of its own choosing.
    AlipayResult alipayDone;
    // When false, payWithAlipay refuses before recording anything, as if the order could not be
    // signed.
    bool signs = true;

    // Keeps the raw text of the sum, and counts a sum that does not read as zero.
    Money takeAccount(const base::Json& reply) override
    {
        accounts.push_back(base::stringValue(reply, "sum"));
        return Money::fromJson(reply, "sum").value_or(Money());
    }
    void showChargeSheet(const web::ChargeSheetSettings& settings, const Screen& vc) override
    {
        chargeSheets.push_back(settings);
        chargeScreens.push_back(vc);
    }
    void showTradeSheet(const web::TradeSheetSettings& settings) override { tradeSheets.push_back(settings); }
    bool payWithAlipay(const web::AlipayOrderValues& order, AlipayResult done) override
    {
        if (!signs)
            return false;
        alipayOrders.push_back(order);
        alipayDone = std::move(done);
        return true;
    }
    // Adds up what would have come before the member. The accounts are left out, since a balance
    // check shows nothing.
    size_t shown() const { return chargeSheets.size() + tradeSheets.size() + alipayOrders.size(); }
};

// The record a wallet request carries enciphered in "data", as text.
std::string plainData(const standin::Request& request)
{
    // Decodes the Base64 text first and deciphers the result. A record that cannot be deciphered
    // becomes "", so comparing it with an expected record fails.
    return krmsg().decryptUseDES(Base64::decodeString(request.param("data"))).value_or("");
}

base::Json data(const standin::Request& request)
{
    return base::parseJson(plainData(request)).value_or(base::Json());
}

std::string chat(const std::string& uid, const std::string& name)
{
    // For uid "20002" and name "掌柜" the address ends in "/chat/20002/掌柜". The name is added as it
    // is, without percent encoding.
    return CommunitySite::communitySiteBase() + "app/" + QuilTools::getApp_kindNoTolvex() + "/chat/" + uid
        + "/" + name;
}

base::Json purchaseOf(const std::string& action, const base::Json& integral, int currencyType)
{
    return {{"action", action}, {"integral", integral}, {"currency_id", "3"}, {"currency_type", currencyType},
        {"list", {{{"goods_name", "茶\"杯\""}, {"goods_num", 2}}}}, {"callback_url", "http://shop/back"},
        {"param", "id=7"}, {"to_uid", "20002"}, {"to_user_name", "掌柜"}, {"app_kind", "tolvex_shop"},
        {"detailsUrl", "http://shop/d/7"}, {"kind_id", "105"}, {"uid", "20001"}, {"token", "tk"},
        {"order_name", "茶杯订单"}, {"goods_name", "签到茶杯"}, {"goods_id", "g7"}};
}

std::string address(const std::string& head, const base::Json& purchase)
{
    // Encoding the whole purchase keeps question marks and quotes inside its values from being
    // taken for parts of the address.
    return "vaz://wy." + head + "?" + base::percentEncode(purchase.dump());
}

class ShopPaymentTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        // Saves uid 20001 and session s1, which the wallet requests are later expected to carry.
        logIn();
        // This name shows up in the texts under test, such as "支付 5金币 兑换?" and "兑换消耗8金币".
        CommunityCurrency::shared().GiftName = "金币";
        server().on("/site/shop.html",
            [](const standin::Request&) { return standin::Reply::text("<title>shop</title>", "text/html"); });
        server().on("/elsewhere.html",
            [](const standin::Request&) { return standin::Reply::text("<title>x</title>", "text/html"); });
        wallet = std::make_shared<RecordingPayment>();
        KRHtmlToApp::setPaymentHandler(wallet);
        browser = std::make_shared<KRVUIWebViewController>(
            KRVUIWebParams{.webViewUrl = site() + "shop.html", .showTitle = true});
        asking->presentViewController(browser, false);
        settle();
        // The first load must be over before a test starts, because reloads are told by counting.
        // A reload makes the count 2, or 1 in a test that has cleared the requests.
        ASSERT_TRUE(pumpUntil([&] { return pageLoads() == 1; }));
    }
    void TearDown() override
    {
        browser.reset();
        LinkRouterTest::TearDown();
    }

    size_t pageLoads() { return server().requests("/site/shop.html").size(); }

    // The page asks, as a navigation of the browser's page; whether the page may load the address.
    bool pageAsks(const std::string& url)
    {
        auto page = browser->krvWebView();
        // Puts the question straight to the browser's filter without a real navigation. False
        // means that the browser dealt with the address itself and the page must not load it.
        return browser->shouldStartLoadWithRequest(
            *page, {url}, ui::WebViewNavigationType::LinkClicked, ui::WebFrame::mainFrame());
    }

    void balanceIs(const base::Json& sum)
    {
        // Queues a reply for one balance request, so it has to be called again before each
        // purchase that is checked.
        server().enqueue(kAccount, standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"sum", sum}}));
    }

    std::vector<std::shared_ptr<web::PurchaseAlert>> alerts()
    {
        std::vector<std::shared_ptr<web::PurchaseAlert>> found;
        // The cast below is sound because findAll has already picked views of this type alone.
        // Tests take the front as the alert shown first and the back as the latest.
        for (const auto& view : ui.findAll(
                 [](const ui::View& v) { return dynamic_cast<const web::PurchaseAlert*>(&v) != nullptr; }))
            found.push_back(std::static_pointer_cast<web::PurchaseAlert>(view));
        return found;
    }

    // Taps a button of one alert.
    void answer(const std::shared_ptr<web::PurchaseAlert>& alert, const std::string& title)
    {
        std::shared_ptr<ui::View> button;
        // A std::function is used because the lambda has to call itself, which it does through the
        // captured reference. It visits the whole tree below the alert, and if two buttons had the
        // title, the later one would be kept.
        std::function<void(const std::shared_ptr<ui::View>&)> visit
            = [&](const std::shared_ptr<ui::View>& view) {
                  if (auto* b = dynamic_cast<ui::Button*>(view.get()); b && b->currentTitle() == title)
                      button = view;
                  for (const auto& child : view->subviews())
                      visit(child);
              };
        visit(alert);
        ASSERT_NE(button, nullptr) << title;
        ASSERT_TRUE(ui.tap(button));
        settle();
    }

    std::string hud()
    {
        // Returns "" both when no HUD was made and when it has no text, so an empty result means
        // that nothing is said to the member.
        auto shown = kits::ProgressHUD::sharedHUD();
        return shown ? shown->labelText() : std::string();
    }
    // The mark over the HUD's text: "✓" for a success, "!" for a notice, "" for none.
    std::string hudMark()
    {
        auto shown = kits::ProgressHUD::sharedHUD();
        auto mark = shown ? std::dynamic_pointer_cast<ui::Label>(shown->customView()) : nullptr;
        return mark ? mark->text() : std::string();
    }

    // The bridge's answers in the page (not the browser's own scripts).
    std::vector<std::string> pageAnswers()
    {
        std::vector<std::string> found;
        for (const std::string& script : browser->krvWebView()->evaluatedScripts()) {
            // The prefix tells the bridge's answers from other scripts run in the same page.
            if (base::startsWith(script, "javascript:vl."))
                found.push_back(script);
        }
        return found;
    }

    bool gotRequest(const char* path)
    {
        // Requests seen earlier count as well, so a test that repeats a path clears the requests
        // before it waits for the next one.
        return pumpUntil([&] { return !server().requests(path).empty(); });
    }

    std::shared_ptr<RecordingPayment> wallet;
    std::shared_ptr<KRVUIWebViewController> browser;
};

// ---- The balance check ----

TEST_F(ShopPaymentTest, BalanceCheckComparesWholeUnitsAndIgnoresRefusals)
{
    struct Case {
        const char* name;
        std::optional<standin::Reply> reply; // none: nothing answers (404)
        const char* price;
        const char* outcome;
    };
    auto balance = [](const base::Json& sum, const base::Json& ret = 1) {
        return standin::Reply::json({{"ret", ret}, {"sum", sum}});
    };
    // Sums are first read to two places and then cut to whole units: "12.345" covers a price of
    // 12, while "4.99" counts as 4 and is short of 5. A sum that does not read is 0, which is
    // still enough for a price of 0. The outcome is "none" unless ret reads as exactly 1, as a
    // number or as text, so "1abc" and true are both refusals.
    const Case cases[] = {
        {"equal is enough", balance("5", 1), "5", "enough"},
        {"more", balance(12.5, 1), "12", "enough"},
        {"more places round to the fen", balance("12.345", 1), "12", "enough"},
        {"more places as a number", balance(5.001, 1), "5", "enough"},
        {"fractions are cut", balance("4.99", 1), "5", "short"},
        {"less", balance(4, 1), "5", "short"},
        {"sum that does not read counts as nothing", balance("lots", 1), "5", "short"},
        {"nothing costs nothing", balance("lots", 1), "0", "enough"},
        {"ret as text", balance("9", "1"), "5", "enough"},
        {"refused", balance("9", 0), "5", "none"},
        {"ret that does not read", balance("9", "yes"), "5", "none"},
        {"ret that only starts like 1", balance("9", "1abc"), "5", "none"},
        {"ret as a flag", balance("9", true), "5", "none"},
        {"no reply", std::nullopt, "5", "none"},
        {"dropped", standin::Reply::dropped(), "5", "none"},
        {"not an object", standin::Reply::json(base::Json::array({1, 2})), "5", "none"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clearing makes the first request found below the one that belongs to this case.
        server().clearRequests();
        if (test.reply)
            server().enqueue(kAccount, *test.reply);
        // "none" stays when neither callback runs, which is how a refusal or a lost reply is told
        // from a short balance.
        std::string outcome = "none";
        KRHtmlToApp::getUserIntegralWithCurrencyId(
            "3", "1", test.price, [&] { outcome = "enough"; }, [&] { outcome = "short"; });
        ASSERT_TRUE(gotRequest(kAccount));
        waitUntilIdle();
        EXPECT_EQ(outcome, test.outcome);
        const standin::Request asked = server().requests(kAccount).front();
        EXPECT_EQ(asked.param("currency_id"), "3");
        EXPECT_EQ(asked.param("currency_type"), "1");
    }
    // A price that does not read asks nothing and pays nothing.
    server().clearRequests();
    // Covers words, an empty text, a negative number and an exponent. Either callback would fail
    // the test, since a price that does not read must be neither enough nor short.
    for (const char* price : {"abc", "", "-3", "1e3"})
        KRHtmlToApp::getUserIntegralWithCurrencyId(
            "3", "1", price, [] { FAIL(); }, [] { FAIL(); });
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kAccount).empty());
    // Refusals leave the balance of the last reply that had one.
    EXPECT_EQ(KRHtmlToApp::currentAccountSum(), Money::fromUnits(900));
}

// ---- Exchange and points pay in points ----

TEST_F(ShopPaymentTest, ExchangeWithEnoughPointsConfirmsCreatesPaysAndReloads)
{
    const base::Json purchase = purchaseOf("sign_pay", "5", 1);
    // A balance equal to the price is the smallest one that leads to the confirmation and not to
    // the charge sheet.
    balanceIs("5");
    EXPECT_FALSE(pageAsks(address("exchange", purchase)));
    ASSERT_TRUE(pumpUntil([&] { return !alerts().empty(); }));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:支付 5金币 兑换?"});
    // The tag tells the two confirmations apart: 188 for an exchange and 288 for points pay.
    EXPECT_EQ(alerts().front()->tag(), 188);
    EXPECT_TRUE(wallet->chargeSheets.empty());
    EXPECT_TRUE(pageAnswers().empty()) << "an exchange never answers the page";

    // Both replies are queued before the tap, because the payment follows the created order
    // without any further step by the member.
    server().enqueue(
        kCreate, standin::Reply::json({{"ret", 1}, {"order_sn", "S1"}, {"pay_money", 5}, {"uid", "777"}}));
    server().enqueue(kPayment, standin::Reply::json({{"ret", 1}, {"msg", "兑换成功"}}));
    answer(alerts().front(), "确定");
    // The first load came from SetUp, and the second shows that the page was reloaded after the
    // payment.
    ASSERT_TRUE(pumpUntil([&] { return pageLoads() == 2; }));
    settle();
    EXPECT_EQ(hud(), "兑换成功");

    const standin::Request created = server().requests(kCreate).at(0);
    const base::Json order = data(created);
    EXPECT_EQ(order["post_subject"], "签到茶杯")
        << "sign_pay through the exchange head: the top-level goods name";
    EXPECT_EQ(order["action"], "sign_pay");
    EXPECT_EQ(created.param("uid"), "20001");
    EXPECT_EQ(created.param("token"), "tk");
    EXPECT_EQ(created.param("s_id"), "s1");
    const standin::Request paid = server().requests(kPayment).at(0);
    // The text is compared as it was sent, so the order of the members counts too. The wallet gave
    // pay_money as the number 5, and it goes back as the text "5".
    EXPECT_EQ(plainData(paid), R"({"order_sn":"S1","money":"5","source":"1","action":"sign_pay","pwd":""})");
    EXPECT_EQ(paid.param("uid"), "777") << "the member the wallet named, not the page's";
    EXPECT_EQ(paid.param("token"), "tk");
    EXPECT_EQ(server().requests(kPayment).size(), 1u);
}

TEST_F(ShopPaymentTest, AnOrderTheWalletDidNotCreateIsNotPaid)
{
    // Zero, a negative number and a negative text are all refusals. The replies still name an
    // order and an amount, so it is ret alone that must stop the payment.
    for (const base::Json& ret : {base::Json(0), base::Json(-1), base::Json("-3")}) {
        SCOPED_TRACE(ret.dump());
        balanceIs("5");
        EXPECT_FALSE(pageAsks(address("exchange", purchaseOf("sign_pay", "5", 1))));
        ASSERT_TRUE(pumpUntil([&] { return !alerts().empty(); }));
        server().enqueue(kCreate,
            standin::Reply::json({{"ret", ret}, {"msg", "订单未创建"}, {"order_sn", "S1"}, {"pay_money", 5}}));
        answer(alerts().front(), "确定");
        ASSERT_TRUE(pumpUntil([&] { return hud() == "订单未创建"; }));
        waitUntilIdle();
        EXPECT_TRUE(server().requests(kPayment).empty());
        EXPECT_EQ(pageLoads(), 1u);
        // The next round waits for the same words, so a HUD left standing would end that wait
        // before the new reply had come.
        kits::ProgressHUD::dismiss();
        settle();
    }
}

TEST_F(ShopPaymentTest, DecliningAConfirmationPaysNothing)
{
    for (const char* head : {"exchange", "pointsPay"}) {
        SCOPED_TRACE(head);
        // The balance is well above the price, so each round reaches the confirmation and it is
        // the member's refusal that ends it.
        balanceIs("50");
        EXPECT_FALSE(pageAsks(address(head, purchaseOf("krv_pay", "5", 1))));
        ASSERT_TRUE(pumpUntil([&] { return !alerts().empty(); }));
        EXPECT_EQ(alerts().front()->tag(), std::string(head) == "exchange" ? 188 : 288);
        answer(alerts().front(), "取消");
        EXPECT_EQ(hud(), "支付失败");
        kits::ProgressHUD::dismiss();
        settle();
    }
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kCreate).empty());
    EXPECT_EQ(pageLoads(), 1u);
}

TEST_F(ShopPaymentTest, ShortPointsOpenTheChargeSheetWithTheOriginOfTheAction)
{
    struct Case {
        const char* head;
        const char* action;
        const char* charge;
        const char* payment;
        const char* orderName;
        bool answersPage;
    };
    // The two origin codes follow the head and the action together: krv_pay gives 6 and 11 through
    // an exchange but 4 and 9 through points pay. sign_pay through points pay has no codes, and
    // its sheet opens all the same.
    const Case cases[] = {
        {"exchange", "krv_pay", "6", "11", "签到兑换充值", false},
        {"pointsPay", "integral_mall_pay", "5", "10", "商城充值", true},
        {"pointsPay", "krv_pay", "4", "9", "商城充值", true},
        {"pointsPay", "sign_pay", "", "", "商城充值", true},
    };
    CommunityCurrency::shared().GiftRate = 10;
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.head) + " " + test.action);
        wallet->chargeSheets.clear();
        // The page's scripts pile up over the cases, so an answer is recognised by the count
        // growing by one.
        const size_t answersBefore = pageAnswers().size();
        balanceIs("3.5");
        EXPECT_FALSE(pageAsks(address(test.head, purchaseOf(test.action, "8", 1))));
        ASSERT_TRUE(pumpUntil([&] { return !wallet->chargeSheets.empty(); }));
        waitUntilIdle();
        const web::ChargeSheetSettings& sheet = wallet->chargeSheets.front();
        EXPECT_EQ(sheet.topTitle, "金币不足");
        EXPECT_EQ(sheet.orderAlipayFrom, test.charge);
        EXPECT_EQ(sheet.payOrderAlipayFrom, test.payment);
        EXPECT_EQ(sheet.orderName, test.orderName);
        EXPECT_EQ(sheet.yesBtnTitle, "充值并购买");
        EXPECT_EQ(sheet.type, 3);
        EXPECT_EQ(sheet.rate, 10);
        // The sheet gets exact amounts, not the whole units used for the comparison: 3.5 becomes
        // 350 and a price of 8 becomes 800.
        EXPECT_EQ(sheet.haveGift, Money::fromUnits(350));
        EXPECT_EQ(sheet.needGift, Money::fromUnits(800));
        EXPECT_EQ(sheet.currencyType, "1");
        EXPECT_EQ(sheet.currencyId, "3");
        EXPECT_FALSE(sheet.fullScreen);
        EXPECT_EQ(sheet.presentation, web::ChargeSheetSettings::Presentation::TradeWindow);
        EXPECT_EQ(wallet->chargeScreens.back(), browser);
        EXPECT_TRUE(alerts().empty());
        const std::vector<std::string> answers = pageAnswers();
        if (test.answersPage) {
            ASSERT_EQ(answers.size(), answersBefore + 1);
            // With points pay the page is told at once that the purchase failed, even though the
            // charge sheet is up. An exchange opens the same kind of sheet and tells the page
            // nothing.
            EXPECT_EQ(answers.back(), "javascript:vl.fail('pointsPay',cancel);");
        } else {
            EXPECT_EQ(answers.size(), answersBefore);
        }
    }
    EXPECT_TRUE(server().requests(kCreate).empty());
}

TEST_F(ShopPaymentTest, AForeignPageSpendsNothing)
{
    browser->krvWebView()->loadRequest({baseUrl() + "/elsewhere.html"});
    settle();
    // A marker value: if either purchase were taken up, the shared address would no longer read
    // "before".
    KRHtmlToApp::sharedKRHtmlToApp().setUrlStr("before");
    for (const char* head : {"exchange", "pointsPay"}) {
        // The queued balance would cover the price of 5, so a purchase that got through would go
        // on to an alert and be noticed. The two calls below try points and money, since each
        // takes its own way to the wallet.
        balanceIs("500");
        pageAsks(address(head, purchaseOf("krv_pay", "5", 1)));
        pageAsks(address(head, purchaseOf("krv_pay", "5", 2)));
    }
    waitUntilIdle();
    settle();
    EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().urlStr(), "before");
    EXPECT_TRUE(server().requests(kAccount).empty());
    EXPECT_TRUE(server().requests(kCreate).empty());
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(wallet->shown(), 0u);
}

TEST_F(ShopPaymentTest, AnAlertPaysThePurchaseItShowed)
{
    balanceIs("500");
    EXPECT_FALSE(pageAsks(address("exchange", purchaseOf("krv_pay", "5", 1))));
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 1; }));
    // Held so that this very alert can be found and confirmed after the second one has been
    // declined.
    const auto first = alerts().front();
    // A second purchase while the first alert is up.
    balanceIs("500");
    EXPECT_FALSE(pageAsks(address("pointsPay", purchaseOf("integral_mall_pay", "9", 1))));
    ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 2; }));
    // The shared address now belongs to the second purchase, so confirming the first alert must
    // not read the purchase from there.
    EXPECT_NE(KRHtmlToApp::sharedKRHtmlToApp().urlStr().find("integral_mall_pay"), std::string::npos);

    // The member declines the second and confirms the first.
    answer(alerts().back(), "取消");
    // Comparing the pointers shows that the declined alert went and the first one stayed.
    ASSERT_EQ(alerts(), std::vector<std::shared_ptr<web::PurchaseAlert>>{first});
    EXPECT_EQ(hud(), "支付失败");
    kits::ProgressHUD::dismiss();
    settle();
    server().enqueue(kCreate, standin::Reply::json({{"ret", 1}, {"order_sn", "S1"}, {"pay_money", "5"}}));
    server().enqueue(kPayment, standin::Reply::json({{"ret", 1}, {"msg", "ok"}}));
    answer(first, "确定");
    ASSERT_TRUE(gotRequest(kPayment));
    const base::Json order = data(server().requests(kCreate).at(0));
    // Price 5 with krv_pay belongs to the first alert. The second purchase, at 9 with
    // integral_mall_pay, would show here if the shared address had been used.
    EXPECT_EQ(order["integral"], "5");
    EXPECT_EQ(order["action"], "krv_pay");
    EXPECT_EQ(order["post_subject"], "茶\"杯\"");
}

// ---- Points pay with money ----

TEST_F(ShopPaymentTest, MoneyPayCreatesTheOrderAndShowsTheTradeSheet)
{
    server().enqueue(kCreate, standin::Reply::json({{"ret", 1}, {"order_sn", "M1"}, {"pay_money", "12.50"}}));
    EXPECT_FALSE(pageAsks(address("pointsPay", purchaseOf("krv_pay", "12.5", 2))));
    ASSERT_TRUE(pumpUntil([&] { return !wallet->tradeSheets.empty(); }));
    const web::TradeSheetSettings& sheet = wallet->tradeSheets.front();
    EXPECT_TRUE(sheet.shopMoneyPay);
    // The title is the list's goods name with its number, so two cups read "茶\"杯\" *2".
    EXPECT_EQ(sheet.title, "茶\"杯\" *2");
    EXPECT_EQ(sheet.orderSn, "M1");
    // The price comes from the wallet's reply, "12.50", and is kept as 1250.
    EXPECT_EQ(sheet.price, Money::fromUnits(1250));

    const standin::Request created = server().requests(kCreate).at(0);
    EXPECT_EQ(created.param("uid"), "20001");
    EXPECT_EQ(created.param("token"), "tk");
    EXPECT_EQ(created.param("s_id"), "s1");
    const std::string me = chat("20001", QuilTools::getUserNameStr());
    const std::string seller = chat("20002", "掌柜");
    const base::Json expected = {{"to_uid", "20002"}, {"app_kind", "tolvex_shop"}, {"order_name", "消费通知"},
        {"seller_order_name", "收入通知"}, {"currency_type", "2"}, {"integral", "12.5"},
        {"detail_url", "http://shop/d/7"}, {"callback_url", "http://shop/back?id=7"}, {"payment_person", me},
        {"transaction_person", seller}, {"source", "1"}, {"post_id", "0"}, {"post_subject", "茶\"杯\""},
        {"kind_id", "105"}, {"action", "krv_pay"}, {"money", "12.5"}, {"user_meg_title", "消费通知"},
        {"user_meg_content", "【茶\"杯\"】商品, 购买消耗12.5元"}, {"to_user_meg_title", "收入通知"},
        {"to_user_meg_content", "【茶\"杯\"】商品, 被购买获取12.5元"}};
    // The record is compared as text, so a member that is missing, added or written differently
    // makes the test fail.
    EXPECT_EQ(plainData(created), expected.dump());
    EXPECT_TRUE(server().requests(kAccount).empty()) << "money is not checked against the points balance";
}

TEST_F(ShopPaymentTest, ARefusedMoneyOrderSendsThePayOrderASecondLater)
{
    server().enqueue(kCreate, standin::Reply::json({{"ret", 0}, {"not_money", 1}, {"msg", "x"}}));
    server().enqueue(kPayOrder, standin::Reply::json({{"ret", 0}, {"msg", "暂停交易"}}));
    EXPECT_FALSE(pageAsks(address("pointsPay", purchaseOf("krv_pay", "12.5", 2))));
    ASSERT_TRUE(pumpUntil([&] { return hud() == "余额不足"; }));
    // The two steps stand on either side of the one-second wait: nothing may be sent at 0.9
    // seconds, and the pay order is due by 1.1.
    advance(0.9);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kPayOrder).empty());
    advance(0.2);
    ASSERT_TRUE(gotRequest(kPayOrder));
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"暂停交易:"});
    EXPECT_EQ(wallet->shown(), 0u);

    // The record: 21 members in order, the application's own kind last.
    const std::string me = chat("20001", QuilTools::getUserNameStr());
    // This record names the seller "卖家" and not the purchase's "掌柜", and takes its order name from
    // the purchase. The create order did the opposite in both, so the two records cannot share one
    // expected text.
    const std::string seller = chat("20002", "卖家");
    auto quoted = [](const std::string& text) { return base::Json(text).dump(); };
    // Written out as text because app_kind appears twice, which a Json object could not hold.
    const std::string expected
        = std::string(R"({"to_uid":"20002","app_kind":"tolvex_shop","order_name":"茶杯订单",)")
        + R"("currency_type":"2","integral":"12.5","detail_url":"http://shop/d/7",)"
        + R"("callback_url":"http://shop/back?id=7","payment_person":)" + quoted(me)
        + R"(,"transaction_person":)" + quoted(seller)
        + R"(,"source":"1","post_id":"0","post_subject":"商城购买","kind_id":"105","action":"krv_pay",)"
        + R"("money":"12.5","user_meg_title":"消耗通知","user_meg_content":"","to_user_meg_title":"获取通知",)"
        + R"("to_user_meg_content":"您的商品被购买, 获取12.5元","pay_money":"12.5","app_kind":)"
        + quoted(QuilTools::getApp_kind()) + "}";
    EXPECT_EQ(plainData(server().requests(kPayOrder).at(0)), expected);
    EXPECT_EQ(server().requests(kPayOrder).at(0).param("token"), "")
        << "the pay order carries only its record";
}

TEST_F(ShopPaymentTest, AMoneyOrderReplyThatCannotBeShownIsNoTrade)
{
    struct Case {
        const char* name;
        base::Json reply;
        const char* shows;
        bool payOrder;
    };
    // There are two kinds of failure. A ret of 1 with an unusable order, or a negative ret, says
    // "网络繁忙" and ends there. A ret that is missing or is no number counts as a refusal, says
    // "余额不足" and goes on to the pay order.
    const Case cases[] = {
        {"no order number", {{"ret", 1}, {"pay_money", "12.50"}}, "网络繁忙", false},
        {"amount that does not read", {{"ret", "1"}, {"order_sn", "M1"}, {"pay_money", "lots"}}, "网络繁忙",
            false},
        {"negative amount", {{"ret", 1}, {"order_sn", "M1"}, {"pay_money", "-1"}}, "网络繁忙", false},
        {"negative ret", {{"ret", -1}, {"order_sn", "M1"}, {"pay_money", "12.50"}}, "网络繁忙", false},
        {"session error", {{"ret", "session_error"}, {"msg", "请登录"}}, "余额不足", true},
        {"no ret", {{"order_sn", "M1"}, {"pay_money", "12.50"}}, "余额不足", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        kits::ProgressHUD::dismiss();
        settle();
        server().clearRequests();
        server().enqueue(kCreate, standin::Reply::json(test.reply));
        server().enqueue(kPayOrder, standin::Reply::json({{"ret", 0}, {"msg", "暂停交易"}}));
        EXPECT_FALSE(pageAsks(address("pointsPay", purchaseOf("krv_pay", "12.5", 2))));
        ASSERT_TRUE(pumpUntil([&] { return hud() == test.shows; }));
        // Steps past the one-second wait, so that a pay order still to come would be sent before
        // the requests are counted.
        advance(1.1);
        waitUntilIdle();
        EXPECT_EQ(server().requests(kPayOrder).size(), test.payOrder ? 1u : 0u);
        // An alert from a refused pay order is closed here so that the next case starts with a
        // clear screen. The cases without a pay order find none.
        EXPECT_TRUE(wallet->tradeSheets.empty());
        if (ui::AlertView* shown = ui.findClass<ui::AlertView>().get())
            shown->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(ShopPaymentTest, AFailedMoneyOrderSaysTheNetworkIsBusy)
{
    server().enqueue(kCreate, standin::Reply::dropped());
    EXPECT_FALSE(pageAsks(address("pointsPay", purchaseOf("krv_pay", "12.5", 2))));
    ASSERT_TRUE(pumpUntil([&] { return hud() == "网络繁忙"; }));
    // Two seconds is more than the pay order's one-second wait, so its absence shows that a lost
    // reply does not start it.
    advance(2);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kPayOrder).empty());
    EXPECT_EQ(wallet->shown(), 0u);
}

TEST_F(ShopPaymentTest, ThePayOrderChargesUnderTenYuanAndGoesToAlipayFromTen)
{
    const base::Json purchase = purchaseOf("krv_pay", "12.5", 2);
    auto reply = [](const base::Json& payMoney) {
        // The product description is read from "order_detial", so the name has to be spelled here
        // just as the wallet's reply spells it.
        return standin::Reply::json({{"ret", 1}, {"order_sn", "P1"}, {"pay_money", payMoney},
            {"order_detial", "茶杯两只"}, {"currency_money", "3.20"}, {"currency_id", "4"}});
    };
    // 9.99 lies just under the border of ten, so the charge sheet opens. From 10 on, the order
    // goes to Alipay.
    server().enqueue(kPayOrder, reply("9.99"));
    KRHtmlToApp::sharedKRHtmlToApp().payNoEnoughMoneyWithDic(purchase);
    ASSERT_TRUE(pumpUntil([&] { return !wallet->chargeSheets.empty(); }));
    const web::ChargeSheetSettings& sheet = wallet->chargeSheets.front();
    EXPECT_EQ(sheet.topTitle, "余额不足");
    EXPECT_EQ(sheet.orderAlipayFrom, "4");
    EXPECT_EQ(sheet.payOrderAlipayFrom, "9");
    EXPECT_EQ(sheet.type, 4);
    EXPECT_TRUE(sheet.fullScreen);
    EXPECT_TRUE(sheet.showOneMoneyLabel);
    // The balance comes from the reply's currency_money, "3.20", and the need from its pay_money,
    // "9.99", not from the purchase's own price of 12.5.
    EXPECT_EQ(sheet.haveGift, Money::fromUnits(320));
    EXPECT_EQ(sheet.needGift, Money::fromUnits(999));
    EXPECT_EQ(sheet.currencyType, "2") << "the reply names none";
    EXPECT_EQ(sheet.currencyId, "4");
    EXPECT_EQ(sheet.postSubject, "商城充值");
    EXPECT_EQ(sheet.toName, "卖家");
    EXPECT_EQ(sheet.toUid, "20002");
    EXPECT_EQ(sheet.presentation, web::ChargeSheetSettings::Presentation::Presented);
    EXPECT_TRUE(wallet->alipayOrders.empty());

    // Ten is tried as text and as a number, since the border must fall in the same place for both.
    // "250.00" shows that the amount is passed on without being rewritten.
    for (const base::Json& amount : {base::Json("10"), base::Json(10), base::Json("250.00")}) {
        SCOPED_TRACE(amount.dump());
        wallet->alipayOrders.clear();
        server().enqueue(kPayOrder, reply(amount));
        KRHtmlToApp::sharedKRHtmlToApp().payNoEnoughMoneyWithDic(purchase);
        ASSERT_TRUE(pumpUntil([&] { return !wallet->alipayOrders.empty(); }));
        const web::AlipayOrderValues& order = wallet->alipayOrders.front();
        EXPECT_EQ(order.tradeNo, "P1");
        EXPECT_EQ(order.productName, "茶杯订单");
        EXPECT_EQ(order.productDescription, "茶杯两只");
        EXPECT_EQ(order.amount, base::stringValue(amount)) << "the amount as the wallet sent it";
    }
    // Still the one from 9.99, so none of the larger amounts opened a charge sheet as well.
    EXPECT_EQ(wallet->chargeSheets.size(), 1u);

    // The wallet reads the client's answer; the page shows what it read.
    struct Result {
        web::AlipayOutcome outcome;
        const char* shows;
    };
    const Result results[] = {
        {web::AlipayOutcome::Cancelled, "购买取消"},
        {web::AlipayOutcome::Failed, "购买失败"},
        {web::AlipayOutcome::Success, "购买成功"},
    };
    for (const Result& test : results) {
        SCOPED_TRACE(test.shows);
        // Calls the callback kept from the last Alipay order. Each outcome replaces the text of
        // the one before it.
        wallet->alipayDone(test.outcome);
        settle();
        EXPECT_EQ(hud(), test.shows);
    }
}

TEST_F(ShopPaymentTest, APayOrderThatCannotBePaidShowsTheOrderFailed)
{
    const base::Json purchase = purchaseOf("krv_pay", "12.5", 2);
    struct Case {
        const char* name;
        standin::Reply reply;
    };
    // "12,5" does not read as an amount because of its comma. Each reply lacks something needed
    // for paying, and they all end in the same words.
    const Case cases[] = {
        {"dropped", standin::Reply::dropped()},
        {"not JSON", standin::Reply::text("<html>", "text/html")},
        {"amount that does not read",
            standin::Reply::json({{"ret", 1}, {"order_sn", "P1"}, {"pay_money", "12,5"}})},
        {"no amount", standin::Reply::json({{"ret", 1}, {"order_sn", "P1"}})},
        {"no order", standin::Reply::json({{"ret", 1}, {"pay_money", "12.50"}})},
        {"server error", standin::Reply::text("oops", "text/plain", 500)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // All cases expect the same words, so the old HUD must go before the next reply is
        // awaited.
        kits::ProgressHUD::dismiss();
        settle();
        server().enqueue(kPayOrder, test.reply);
        KRHtmlToApp::sharedKRHtmlToApp().payNoEnoughMoneyWithDic(purchase);
        ASSERT_TRUE(pumpUntil([&] { return hud() == "订单异常"; }));
    }
    EXPECT_EQ(wallet->shown(), 0u);

    // Without a signature nothing is shown.
    wallet->signs = false;
    kits::ProgressHUD::dismiss();
    settle();
    // The reply is complete and 20 is above the border, so the order does reach Alipay. It is the
    // refused signature alone that leaves the screen empty.
    server().enqueue(kPayOrder, standin::Reply::json({{"ret", 1}, {"order_sn", "P1"}, {"pay_money", 20}}));
    KRHtmlToApp::sharedKRHtmlToApp().payNoEnoughMoneyWithDic(purchase);
    waitUntilIdle();
    settle();
    EXPECT_EQ(hud(), "");
    EXPECT_EQ(wallet->shown(), 0u);
}

// ---- The browser's order ----

// Record texts skip the serializer for values it would write unchanged: every value must read
// exactly as the serializer writes it, whatever its bytes.
TEST(ShopOrderText, EveryValueIsWrittenAsTheSerializerWritesIt)
{
    // The length is given for the text with a zero byte, since a constructor taking just the
    // pointer would stop there. The malformed texts cover stray bytes, a character cut after two
    // of its three bytes, and an encoded surrogate.
    const std::string values[] = {"", "plain", "茶杯 · 套装", "quote \" in", "back\\slash", "tab\tline\n",
        std::string("nul\0byte", 8), "\x7f del", "\u2028 sep", "bad \xff\xfe utf-8", "cut \xe8\x8c",
        "</script>", "\xed\xa0\x80 surrogate", "\xf0\x9f\x98\x80 emoji"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        // With the replace handler, malformed UTF-8 is written as the replacement character, where
        // the default handler would throw.
        const std::string expected = "{\"k\":"
            + base::Json(value).dump(-1, ' ', false, base::Json::error_handler_t::replace) + ",\"k\":\"x\"}";
        // The name k is given twice to show that a record keeps repeated members in their order,
        // as the pay order's two app_kind members need.
        EXPECT_EQ(web::orderText({{"k", value}, {"k", "x"}}), expected);
    }
}

TEST_F(ShopPaymentTest, TheBrowsersOrderFollowsTheActionAndTheHead)
{
    using web::PurchaseHead;
    struct Case {
        const char* action;
        int currencyType;
        PurchaseHead head;
        std::string back;
        std::string subject;
        std::string mine;
        std::string theirs;
    };
    const std::string cup = "茶\"杯\"";
    // sign_pay builds a query of its own and leaves the purchase's "id=7" out. goods_num is 1 here
    // although the list says 2.
    const std::string signBack = "http://shop/back?uid=20001&goods_id=g7&app_kind=" + QuilTools::getApp_kind()
        + "&goods_num=1&token=tk";
    // The subject depends on both the action and the head. integral_mall_pay uses the order name
    // through an exchange and the list's goods name through points pay, while sign_pay uses the
    // top-level goods name or nothing. Amounts read "8金币" for points and "8元" for money. An
    // unknown action such as "lottery" leaves all four texts empty, yet the record keeps its full
    // set of members.
    const Case cases[] = {
        {"integral_mall_pay", 1, PurchaseHead::Exchange, "http://shop/back?id=7", "茶杯订单",
            " 【" + cup + "】商品, 兑换消耗8金币", " 【" + cup + "】商品, 售卖获取8金币"},
        {"integral_mall_pay", 1, PurchaseHead::PointsPay, "http://shop/back?id=7", cup,
            " 【" + cup + "】商品, 兑换消耗8金币", " 【" + cup + "】商品, 售卖获取8金币"},
        {"krv_pay", 2, PurchaseHead::PointsPay, "http://shop/back?id=7", cup,
            " 【" + cup + "】商品, 购买消耗8元", " 【" + cup + "】商品, 售卖获取8元"},
        {"krv_pay", 1, PurchaseHead::Exchange, "http://shop/back?id=7", cup,
            " 【" + cup + "】商品, 购买消耗8金币", " 【" + cup + "】商品, 售卖获取8金币"},
        {"sign_pay", 1, PurchaseHead::Exchange, signBack, "签到茶杯", " 【签到茶杯】商品, 购买消耗8金币",
            " 【签到茶杯】商品, 售卖获取8金币"},
        {"sign_pay", 1, PurchaseHead::PointsPay, signBack, "", " 【签到茶杯】商品, 购买消耗8金币",
            " 【签到茶杯】商品, 售卖获取8金币"},
        {"lottery", 1, PurchaseHead::Exchange, "", "", "", ""},
        {"lottery", 1, PurchaseHead::PointsPay, "", "", "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(
            std::string(test.action) + (test.head == PurchaseHead::Exchange ? " exchange" : " pointsPay"));
        const web::OrderMembers record
            = web::browserOrderRecord(purchaseOf(test.action, 8, test.currencyType), test.head);
        const base::Json order = base::parseJson(web::orderText(record)).value_or(base::Json());
        // Must be an ASSERT, because the members are looked up by name right after it.
        ASSERT_EQ(order.size(), 20u);
        EXPECT_EQ(order["callback_url"], test.back);
        EXPECT_EQ(order["post_subject"], test.subject);
        EXPECT_EQ(order["user_meg_content"], test.mine);
        EXPECT_EQ(order["to_user_meg_content"], test.theirs);
        EXPECT_EQ(order["action"], test.action);
        EXPECT_EQ(order["order_name"], "商品支出");
        EXPECT_EQ(order["seller_order_name"], "商品收入");
        EXPECT_EQ(order["integral"], "8");
        EXPECT_EQ(order["money"], "8");
        EXPECT_EQ(order["to_uid"], "20002");
        EXPECT_EQ(order["transaction_person"], chat("20002", "掌柜"));
    }
    base::Json anonymous = purchaseOf("krv_pay", 8, 1);
    anonymous.erase("to_uid");
    const base::Json order
        = base::parseJson(web::orderText(web::browserOrderRecord(anonymous, PurchaseHead::Exchange))).value();
    // Without a seller the order falls back to this uid, while the chat address keeps an empty
    // one, so the two members no longer agree.
    EXPECT_EQ(order["to_uid"], "1075938");
    EXPECT_EQ(order["transaction_person"], chat("", "掌柜"));
}

TEST_F(ShopPaymentTest, TheBrowserReloadsAfterEveryPaymentAnswerOnly)
{
    struct Case {
        const char* name;
        standin::Reply created;
        std::optional<standin::Reply> paid;
        const char* shows;
        bool reloads;
        // A payment made shows as a success; anything else as a notice.
        const char* mark = "!";
    };
    auto order = [](const base::Json& payMoney) {
        return standin::Reply::json({{"ret", 1}, {"order_sn", "S1"}, {"pay_money", payMoney}});
    };
    // It is the payment's answer that brings the reload, whether it accepts or refuses, because
    // the page may then be out of date. A lost payment says nothing and does not reload, and an
    // order that fails never gets as far as paying.
    const Case cases[] = {
        {"paid", order("8"), standin::Reply::json({{"ret", 1}, {"msg", "支付成功"}}), "支付成功", true,
            "\u2713"},
        {"payment refused", order("8"), standin::Reply::json({{"ret", 0}, {"msg", "密码错误"}}), "密码错误",
            true},
        {"payment session error", order(8),
            standin::Reply::json({{"ret", "session_error"}, {"msg", "请登录"}}), "请登录", true},
        {"payment lost", order("8"), standin::Reply::dropped(), "", false},
        {"order refused", standin::Reply::json({{"ret", 0}, {"msg", "库存不足"}}), std::nullopt, "库存不足",
            false},
        {"ret as text", standin::Reply::json({{"ret", "0"}, {"msg", "库存不足"}}), std::nullopt, "库存不足",
            false},
        {"no ret", standin::Reply::json({{"msg", "session_error"}}), std::nullopt, "session_error", false},
        {"order lost", standin::Reply::dropped(), std::nullopt, "交易失败", false},
        {"no order number", standin::Reply::json({{"ret", 1}, {"pay_money", "8"}}), std::nullopt, "交易失败",
            false},
        {"amount that does not read", order("eight"), std::nullopt, "交易失败", false},
        {"not JSON", standin::Reply::text("<html>", "text/html"), std::nullopt, "交易失败", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        kits::ProgressHUD::dismiss();
        settle();
        server().clearRequests();
        server().enqueue(kCreate, test.created);
        if (test.paid)
            server().enqueue(kPayment, *test.paid);
        // Calls the browser's order step directly, so no balance request or alert comes before it
        // and no balance needs to be queued.
        browser->payJifen(address("pointsPay", purchaseOf("krv_pay", "8", 1)));
        ASSERT_TRUE(gotRequest(kCreate));
        if (test.paid) {
            ASSERT_TRUE(gotRequest(kPayment));
        }
        if (test.reloads) {
            // The requests were cleared above, so the reload is counted as the first load.
            ASSERT_TRUE(pumpUntil([&] { return pageLoads() == 1; }));
        }
        waitUntilIdle();
        settle();
        EXPECT_EQ(hud(), test.shows);
        // A lost payment shows no text, so there is no mark or label to check.
        if (!std::string(test.shows).empty()) {
            EXPECT_EQ(hudMark(), test.mark);
            // The service's words read as written in any language; the client's own do not.
            const bool serviceWords = std::string(test.shows) != "交易失败";
            EXPECT_EQ(
                kits::ProgressHUD::sharedHUD()->label()->accessibilityIdentifier == Praise::kWrittenRole,
                serviceWords);
        }
        EXPECT_EQ(pageLoads(), test.reloads ? 1u : 0u);
        EXPECT_EQ(server().requests(kCreate).size(), 1u);
        EXPECT_EQ(server().requests(kPayment).size(), test.paid ? 1u : 0u) << "never a second payment";
    }
}

TEST_F(ShopPaymentTest, AWalletThatDoesNotAnswerInTimeFailsOnce)
{
    // Held for good: only the time-out ends it.
    auto late = [](const base::Json& body) {
        standin::Reply reply = standin::Reply::json(body);
        // A hold that is not released keeps the reply back, so moving the clock is what ends the
        // request.
        reply.hold = std::make_shared<standin::Hold>();
        return reply;
    };
    const base::Json created = {{"ret", 1}, {"order_sn", "S1"}, {"pay_money", "12.50"}};
    struct Case {
        const char* name;
        const char* path;
        std::function<void()> start;
        const char* shows;
    };
    const Case cases[] = {
        {"browser order", kCreate,
            [&] { browser->payJifen(address("exchange", purchaseOf("krv_pay", "8", 1))); }, "交易失败"},
        {"browser payment", kPayment,
            [&] {
                // The order itself is answered at once and just the payment is held. That is why
                // this case expects two wallet calls where the others expect one.
                server().enqueue(kCreate, standin::Reply::json(created));
                browser->payJifen(address("exchange", purchaseOf("krv_pay", "8", 1)));
            },
            ""},
        {"money order", kCreate, [&] { pageAsks(address("pointsPay", purchaseOf("krv_pay", "12.5", 2))); },
            "网络繁忙"},
        {"pay order", kPayOrder,
            [&] {
                KRHtmlToApp::sharedKRHtmlToApp().payNoEnoughMoneyWithDic(purchaseOf("krv_pay", "12.5", 2));
            },
            "订单异常"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        kits::ProgressHUD::dismiss();
        settle();
        server().clearRequests();
        server().enqueue(test.path, late(created));
        test.start();
        ASSERT_TRUE(gotRequest(test.path));
        // One second past the limit makes sure that the request has timed out.
        advance(KRVNetRequest::kTimeout + 1);
        waitUntilIdle();
        settle();
        // A payment that times out shows nothing, the same as one whose reply was lost, while the
        // three order requests each say that they failed.
        EXPECT_EQ(hud(), test.shows);
        // Only the wallet's calls count: the page itself may ask for more of its own at any time.
        std::string asked;
        size_t walletCalls = 0;
        for (const standin::Request& request : server().requests()) {
            asked += request.path + " ";
            walletCalls += base::startsWith(request.path, "/wallet/") ? 1 : 0;
        }
        EXPECT_EQ(walletCalls, std::string(test.path) == kPayment ? 2u : 1u) << "nothing follows: " << asked;
        EXPECT_EQ(server().requests(test.path).size(), 1u) << "never asked twice";
        EXPECT_EQ(wallet->shown(), 0u);
        EXPECT_EQ(pageLoads(), 0u);
    }
}

TEST_F(ShopPaymentTest, TheSampleShopOffersEveryPurchase)
{
    const std::optional<std::string> page
        = base::readFile(base::Bundle::main().folder() + "/sample/files/site/shop.html");
    ASSERT_TRUE(page);
    std::set<std::string> offers;
    size_t at = 0;
    while ((at = page->find("href=\"vaz://wy.", at)) != std::string::npos) {
        // Skips the six characters of href=" so that the address starts at its scheme. Moving on
        // also lets the next search find the following link.
        at += 6;
        const std::string url = page->substr(at, page->find('"', at) - at);
        const web::BridgeCall call = web::parseBridgeCall(url);
        ASSERT_TRUE(call.accepted) << url;
        const base::Json& purchase = call.object;
        EXPECT_FALSE(web::purchaseText(purchase, "callback_url").empty());
        const bool money = base::intValue(purchase, "currency_type") == 2;
        // A price that does not read becomes -1 so that it fails the check below, as a negative
        // price would.
        const Money price = Money::fromJson(purchase, "integral").value_or(Money::fromUnits(-1));
        EXPECT_FALSE(price.isNegative()) << url;
        std::string offer = std::string(web::bridgeActionName(call.action)) + " "
            + web::purchaseText(purchase, "action") + (money ? " money" : " points");
        // The border of 1000 is ten yuan, the same one that divides the charge sheet from Alipay
        // in the pay order.
        if (money)
            offer += price < Money::fromUnits(1000) ? " cheap" : " dear";
        offers.insert(offer);
        // The browser reads what the bridge read.
        const std::string decoded = base::percentDecode(url).value_or("");
        // The first question mark ends the head, so any others inside the purchase, such as those
        // in a callback address, stay in the parsed text.
        const size_t start = decoded.find('?') + 1;
        EXPECT_EQ(base::parseJson(std::string_view(decoded).substr(start)).value_or(base::Json()), purchase);
    }
    // Each action must be offered for points under both heads and for money under points pay, at
    // either price level. krv_pay needs both levels, which the last two checks ask for.
    for (const char* action : {"integral_mall_pay", "krv_pay", "sign_pay"}) {
        SCOPED_TRACE(action);
        EXPECT_TRUE(offers.count(std::string("exchange ") + action + " points"));
        EXPECT_TRUE(offers.count(std::string("pointsPay ") + action + " points"));
        EXPECT_TRUE(offers.count(std::string("pointsPay ") + action + " money cheap")
            || offers.count(std::string("pointsPay ") + action + " money dear"));
    }
    EXPECT_TRUE(offers.count("pointsPay krv_pay money cheap"));
    EXPECT_TRUE(offers.count("pointsPay krv_pay money dear"));
}

TEST_F(ShopPaymentTest, AnUnreadablePurchaseSendsNothing)
{
    const std::string bad[] = {"vaz://wy.pointsPay?%7Bnot%20json", "vaz://wy.exchange?[1,2]",
        "vaz://wy.exchange", "vaz://wy.pointsPay", "vaz://wy.exchange?%ZZ"};
    for (const std::string& url : bad) {
        SCOPED_TRACE(url);
        kits::ProgressHUD::dismiss();
        settle();
        browser->payJifen(url);
        settle();
        // An address with broken percent encoding is dropped without a word. The others can be
        // decoded but hold no purchase object, and they bring up the notice.
        EXPECT_EQ(hud(), url == "vaz://wy.exchange?%ZZ" ? "" : "网络有误,请重试");
    }
    // Another address: nothing at all.
    kits::ProgressHUD::dismiss();
    settle();
    browser->payJifen("http://shop/x");
    waitUntilIdle();
    settle();
    EXPECT_EQ(hud(), "");
    EXPECT_TRUE(server().requests(kCreate).empty());
}

TEST_F(ShopPaymentTest, TheFilterKeepsOnlyPointsPayAddressesOfTheSite)
{
    KRHtmlToApp& shared = KRHtmlToApp::sharedKRHtmlToApp();
    const ui::WebFrame page = ui::WebFrame::mainFrame();
    // The host differs from the site's while the port is the same, and false marks it as a frame
    // inside the page.
    const ui::WebFrame foreignFrame{
        false, "http://127.0.0.2:" + std::to_string(server().port()) + "/ad.html"};
    shared.setUrlStr("before");
    // These three calls must each leave the marker alone: another head, an ordinary page of the
    // site, and a points pay address from a foreign frame.
    browser->filterUrl("vaz://wy.exchange?{}", page);
    browser->filterUrl(site() + "other.html", page);
    browser->filterUrl("vaz://wy.pointsPay?{}", foreignFrame);
    EXPECT_EQ(shared.urlStr(), "before");
    browser->filterUrl("vaz://wy.pointsPay?{}", page);
    EXPECT_EQ(shared.urlStr(), "vaz://wy.pointsPay?{}");
    browser->krvWebView()->loadRequest({baseUrl() + "/elsewhere.html"});
    settle();
    // The numbers 1 and 2 in the last two addresses show which call was kept. The first comes from
    // the foreign main page and is ignored, so the earlier address with an empty object still
    // stands.
    browser->filterUrl("vaz://wy.pointsPay?{\"integral\":1}", page);
    EXPECT_EQ(shared.urlStr(), "vaz://wy.pointsPay?{}");
    // A site page in a frame of the foreign page.
    browser->filterUrl("vaz://wy.pointsPay?{\"integral\":2}", {false, site() + "shop.html"});
    EXPECT_EQ(shared.urlStr(), "vaz://wy.pointsPay?{\"integral\":2}");
}

} // namespace
