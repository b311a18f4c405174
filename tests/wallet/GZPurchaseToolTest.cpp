/*
 * Drives the purchase tool through whole trades: an order is created, and its reply leads to a
 * confirmation, a charge sheet, a trade sheet, a pay order or a refusal, after which a payment or
 * an Alipay result updates the post page. Replies are queued on a test server before the step that
 * asks for them, and the enciphered records the tool sent are read back. Delays are checked by
 * moving the clock to just before and just after the moment. The trade window, the notice and the
 * tool carry state from one trade to the next, so loops wait for a trade to finish and its notice
 * to go. The last tests reach the same tool through the reward sheet.
 */
#include "wallet/public/GZPurchaseTool.h"
#include "uikit/screens/ScreenRouter.h"
#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/public/AlipayOrderString.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/public/WalletScreens.h"
#include "web/routes/WalletRoutes.h"

#include "AlipaySignature.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/app/CommunityCurrency.h"
#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/util/QLLocalizable.h"

#include "uikit/screens/HNPNavigationController.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Text.h"
#include "kits/Alipay.h"
#include "kits/KitCalls.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

using namespace velmora::test;

namespace {

// The first creates the trade, the second pays a points trade once it is confirmed, and the third
// makes the payment order when a money balance is short.
const char* const kCreate = "/wallet/transaction/create_order";
const char* const kPayment = "/wallet/transaction/payment";
const char* const kPayOrder = "/wallet/transaction/pay_order";

// Counts the two ways the tool updates its page: a bought post loads the page again, a paid reward
// only reloads the rewarders.
class PostPage : public ui::ViewController, public GZPurchaseToolPage {
public:
    void beginPullDownRefresh() override { ++refreshed; }
    void postViewControllerUpdatePrizeUser() override { ++prizeUsers; }
    int refreshed = 0;
    int prizeUsers = 0;
};

// The record a wallet request carries enciphered in "data"; null when it does not decipher.
base::Json record(const standin::Request& request)
{
    // The record is JSON text, enciphered and then Base64 encoded, so it is undone in the opposite
    // order.
    auto text = krmsg().decryptUseDES(Base64::decodeString(request.param("data")));
    return text ? base::parseJson(*text).value_or(base::Json()) : base::Json();
}

std::vector<std::string> keys(const base::Json& object)
{
    // Names come in the object's own order, which is how a test can check the order of the fields
    // and not just their presence.
    std::vector<std::string> names;
    for (const auto& [key, value] : object.items())
        names.push_back(key);
    return names;
}

// The post page's order for a post of a channel that sells it.
base::Json buyOrder(bool points, const base::Json& price, const std::string& kindId)
{
    // The price is a JSON value so that tests can pass a number, a text or nothing at all. The
    // title holds quotes and a backslash to show that they survive the escaping. Points posts use
    // currency type 1, money posts type 2.
    return {{"postId", "501"}, {"to_uid", "20002"}, {"userName", "山间旅人"}, {"buyPrice", price},
        {"title", "山中\"小记\"\\"}, {"kindId", kindId},
        {"PostChannelType", points ? GZPurchaseTool::kBuyGiftPost : GZPurchaseTool::kBuyMoneyPost},
        {"currency_type", points ? 1 : 2}, {"action", "post_pay"}, {"pingdao_id", 105}};
}

// Rewards are always in points here, and the amount comes as text.
base::Json rewardOrder(const std::string& amount)
{
    return {{"postId", "501"}, {"to_uid", "20002"}, {"userName", "山间旅人"}, {"buyPrice", amount},
        {"title", "山中小记"}, {"kindId", "105"}, {"PostChannelType", GZPurchaseTool::kNorGiftPost},
        {"currency_type", 1}, {"action", "post_reward"}};
}

// Puts the post page on a visible window and makes it the tool's screen. The tool comes from
// defaultManager() and is not built here, so the page is handed to it afresh for every test.
class GZPurchaseToolTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The points' name is part of the texts the tests expect, such as "9金币", so it is fixed
        // here.
        CommunityCurrency::shared().GiftName = "金币";
        page = std::make_shared<PostPage>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(page));
        window->makeKeyAndVisible();
        ui.settle();
        tool = GZPurchaseTool::defaultManager();
        tool->setVc(page);
    }

    // Starts a trade whose order the service creates as "S1" for `pay`.
    void createdOrder(const base::Json& order, const std::string& pay)
    {
        // The reply is queued before the order goes out. The wait is for the confirmation alert,
        // so this helper suits points trades only: a created money order opens the trade sheet and
        // no alert.
        server().enqueue(kCreate,
            standin::Reply::json({{"ret", 1}, {"msg", "ok"}, {"order_sn", "S1"}, {"pay_money", pay}}));
        tool->createOrderWithParamters(order);
        ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    }

    void answerAlert(const std::string& button)
    {
        ASSERT_TRUE(ui.tap(button));
        ui.settle();
    }

    bool shows(const std::string& text) { return ui.findText(text) != nullptr; }

    UIDriver ui;
    std::shared_ptr<PostPage> page;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<GZPurchaseTool> tool;
};

// One trade per case, each refused on purpose, so that the sent record can be checked in full
// without an alert or sheet in the way of the next case.
TEST_F(GZPurchaseToolTest, TheOrderRecordCarriesTheTradeInTheServicesOrder)
{
    struct Case {
        const char* name;
        base::Json order;
        // The amount as sent: points lose their fraction (9.9 becomes "9", "50.00" becomes "50"),
        // money has two decimals (12.5 becomes "12.50").
        const char* money;
        const char* currency;
        const char* kind;
        // The ends of the two notices, the payer's here and the receiver's in the next field; the
        // part before them is the post title.
        const char* mine;
        const char* theirs;
    };
    const Case cases[] = {
        {"points post, cut to whole", buyOrder(true, 9.9, "105"), "9", "1", "105", "购买消费9金币",
            "售卖获得9金币"},
        {"money post keeps its fen", buyOrder(false, 12.5, "105"), "12.50", "2", "105", "购买消费12.50元",
            "售卖获得12.50元"},
        {"money post of 9.90", buyOrder(false, "9.90", "105"), "9.90", "2", "105", "购买消费9.90元",
            "售卖获得9.90元"},
        {"no channel", buyOrder(true, 30, ""), "30", "1", "", "购买消费30金币", "售卖获得30金币"},
        {"reward", rewardOrder("50.00"), "50", "1", "105", "打赏消费50金币", "被打赏获得50金币"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Cleared for each case, so that front() is this case's request and not the first one's.
        server().clearRequests();
        server().enqueue(kCreate, standin::Reply::json({{"ret", 0}, {"msg", "x"}}));
        tool->createOrderWithParamters(test.order);
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kCreate).empty(); }));
        const base::Json sent = record(server().requests(kCreate).front());
        ASSERT_TRUE(sent.is_object());
        // The comparison is of ordered lists, so a field moved to another place fails just like a
        // missing one.
        EXPECT_EQ(keys(sent),
            (std::vector<std::string>{"to_uid", "app_kind", "order_name", "seller_order_name",
                "currency_type", "money", "detail_url", "callback_url", "payment_person",
                "transaction_person", "source", "post_id", "post_subject", "kind_id", "action",
                "user_meg_title", "user_meg_content", "to_user_meg_title", "to_user_meg_content"}));
        // Values go out as text throughout, including the currency type, which the order holds as
        // a number.
        for (const auto& [key, value] : sent.items())
            EXPECT_TRUE(value.is_string()) << key;
        EXPECT_EQ(sent["money"], test.money);
        EXPECT_EQ(sent["currency_type"], test.currency);
        EXPECT_EQ(sent["kind_id"], test.kind);
        EXPECT_EQ(sent["to_uid"], "20002");
        EXPECT_EQ(sent["order_name"], "话题支出");
        EXPECT_EQ(sent["seller_order_name"], "话题收入");
        EXPECT_EQ(sent["source"], "0");
        EXPECT_EQ(sent["callback_url"], "");
        EXPECT_EQ(sent["post_id"], "501");
        EXPECT_EQ(sent["action"], test.order["action"]);
        EXPECT_EQ(sent["user_meg_title"], "消费通知");
        EXPECT_EQ(sent["to_user_meg_title"], "收入通知");
        const std::string title = test.order["title"];
        EXPECT_EQ(sent["post_subject"], title) << "quotes and backslashes survive the JSON text";
        EXPECT_EQ(sent["user_meg_content"], "【" + title + "】话题," + test.mine);
        EXPECT_EQ(sent["to_user_meg_content"], "【" + title + "】话题," + test.theirs);
        // Only the end of the address is compared, since what stands before it is not this test's
        // concern.
        EXPECT_TRUE(base::endsWith(sent["detail_url"].get<std::string>(), "/post/501"));
        EXPECT_NE(sent["transaction_person"].get<std::string>().find("/chat/20002/"), std::string::npos);
        // The refusal is answered before the next trade: the tool holds while its order is on its way.
        waitUntilIdle();
        ui.settle();
        EXPECT_TRUE(shows("x"));
        advance(2);
    }
}

// Null, a word, a negative number and 0.5 all leave nothing to charge; 0.5 points cut to whole
// points is 0. The trade ends with a notice before a request is made.
TEST_F(GZPurchaseToolTest, AnOrderWithoutAPriceIsNoTrade)
{
    for (const base::Json& price : {base::Json(), base::Json("abc"), base::Json(0.5), base::Json(-3)}) {
        SCOPED_TRACE(price.dump());
        tool->createOrderWithParamters(buyOrder(true, price, "105"));
        waitUntilIdle();
        ui.settle();
        EXPECT_TRUE(shows("交易状态异常"));
        advance(2);
    }
    // Checked once after the loop, which covers the four prices together.
    EXPECT_TRUE(server().requests(kCreate).empty());
}

// The plain path of a points purchase: create, confirm, pay, load the page again.
TEST_F(GZPurchaseToolTest, ABoughtPostIsPaidAfterTheConfirmationAndLoadsAgain)
{
    createdOrder(buyOrder(true, 9.9, "105"), "9");
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:支付 9金币 购买帖子?"});
    server().enqueue(kPayment, standin::Reply::json({{"ret", 1}, {"msg", "支付成功"}}));
    answerAlert("确定");
    ASSERT_TRUE(pumpUntil([&] { return page->refreshed == 1; }));
    ui.settle();
    EXPECT_TRUE(shows("购买成功"));
    const base::Json paid = record(server().requests(kPayment).at(0));
    // The whole text is compared, so the payment record's field order and its amount as text are
    // fixed too.
    EXPECT_EQ(paid.dump(), R"({"order_sn":"S1","money":"9","source":"0","action":"post_pay"})");
    // Five seconds are enough for a delayed step to show itself: the page must not load a second
    // time, nor the rewarders reload.
    advance(5);
    EXPECT_EQ(page->prizeUsers, 0);
    EXPECT_EQ(page->refreshed, 1);
}

// Rewards share the path of a purchase but end differently: a different question, a different
// notice, and a reload of the rewarders in place of the page.
TEST_F(GZPurchaseToolTest, APaidRewardReloadsTheRewardersASecondLater)
{
    createdOrder(rewardOrder("20.00"), "20");
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:支付 20金币 打赏帖子?"});
    // The order came in with kNorGiftPost and the action "post_reward"; by now the tool holds the
    // reward kind, on which the later steps depend.
    EXPECT_EQ(tool->PostChannelType, GZPurchaseTool::kRewardPost);
    server().enqueue(kPayment, standin::Reply::json({{"ret", 1}}));
    answerAlert("确定");
    ASSERT_TRUE(pumpUntil([&] { return shows("打赏成功"); }));
    EXPECT_EQ(record(server().requests(kPayment).at(0))["action"], "post_reward");
    // 0.9 s and then 0.2 s more bracket the one-second delay, so both an early and a missing
    // reload would be noticed.
    advance(0.9);
    EXPECT_EQ(page->prizeUsers, 0);
    advance(0.2);
    EXPECT_EQ(page->prizeUsers, 1);
    EXPECT_EQ(page->refreshed, 0);
}

// A second buy or reward tap while the first one's order or payment is on its way makes no second
// order; once it is answered the next tap trades again.
TEST_F(GZPurchaseToolTest, AnotherTapWhileARequestIsOnItsWayOrdersNothing)
{
    // A held reply keeps the request open until release(), which gives the test time to tap again
    // while it is on its way.
    auto created = server().hold(
        kCreate, standin::Reply::json({{"ret", 1}, {"msg", "ok"}, {"order_sn", "S1"}, {"pay_money", "9"}}));
    tool->createOrderWithParamters(buyOrder(true, 9, "105"));
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kCreate).size() == 1; }));
    // A second purchase and a reward are both tried, since one guard has to cover either kind.
    tool->createOrderWithParamters(buyOrder(true, 9, "105"));
    tool->createOrderWithParamters(rewardOrder("20.00"));
    ui.settle();
    created->release();
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    waitUntilIdle();
    // Counted after the server is idle, so a request that was merely late would be seen as well.
    EXPECT_EQ(server().requests(kCreate).size(), 1u);
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:支付 9金币 购买帖子?"});

    // The payment on its way holds the tool too.
    auto paid = server().hold(kPayment, standin::Reply::json({{"ret", 1}, {"msg", "支付成功"}}));
    answerAlert("确定");
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kPayment).size() == 1; }));
    // This tap falls between the confirmed payment and its answer and must be dropped, so the
    // number of created orders below is still one.
    tool->createOrderWithParamters(buyOrder(true, 9, "105"));
    ui.settle();
    paid->release();
    ASSERT_TRUE(pumpUntil([&] { return page->refreshed == 1; }));
    waitUntilIdle();
    EXPECT_EQ(server().requests(kCreate).size(), 1u);

    // Answered: the next tap orders.
    createdOrder(rewardOrder("20.00"), "20");
    EXPECT_EQ(server().requests(kCreate).size(), 2u);
}

// A cancelled purchase and a cancelled reward have their own notices, and neither sends a payment.
TEST_F(GZPurchaseToolTest, CancellingTheConfirmationPaysNothing)
{
    for (const bool buying : {true, false}) {
        SCOPED_TRACE(buying);
        createdOrder(buying ? buyOrder(true, 10, "105") : rewardOrder("10.00"), "10");
        answerAlert("取消");
        EXPECT_TRUE(shows(buying ? "购买取消" : "打赏取消"));
        advance(2);
    }
    // An alert of another kind changes nothing.
    auto other = ui::AlertView::make("", "", {}, "取消");
    other->setTag(1);
    // The tag tells the tool's confirmation from other alerts, so a press on an alert with a
    // different tag must not lead to a payment.
    tool->clickedButtonAtIndex(*other, 1);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kPayment).empty());
}

// What each create reply leads to: one next step at most, at its own time.
TEST_F(GZPurchaseToolTest, CreateRepliesLeadToTheirNextStep)
{
    wallet::registerScreens();
    {
        SCOPED_TRACE("short points: the charge sheet after 1.5 s");
        // "ret" 0 together with "not_money" 1 means a short balance, and the currency type picks
        // the way on: points open the charge sheet, money asks for a pay order.
        server().enqueue(kCreate,
            standin::Reply::json({{"ret", 0}, {"not_money", 1}, {"currency_type", "1"},
                {"currency_money", "120"}, {"rate", "10"}, {"currency_id", "3"}, {"msg", "金币不足"}}));
        tool->createOrderWithParamters(buyOrder(true, 500, "105"));
        ASSERT_TRUE(pumpUntil([&] { return shows("金币不足, 将进行充值"); }));
        // 1.4 s is still too early and 1.6 s is past the 1.5 s delay, during which the notice is
        // up.
        advance(1.4);
        EXPECT_FALSE(HNPTradeWindow::shareWindow()->tradeVC());
        advance(0.2);
        ui.settle();
        auto sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(HNPTradeWindow::shareWindow()->tradeVC());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->params().type, 3);
        EXPECT_EQ(sheet->params().topTitle, "金币不足 需先充值");
        EXPECT_EQ(sheet->params().yesBtnTitle, "充值并购买");
        // These two codes tell purchase from reward: "2" and "7" here, "3" and "8" in the reward
        // block below.
        EXPECT_EQ(sheet->params().order_alipay_from, "2");
        EXPECT_EQ(sheet->params().pay_order_alipay_from, "7");
        // Amounts are held in hundredths: the 120 points the reply reports are 12000 units, and
        // the price of 500 from the order is 50000.
        EXPECT_EQ(sheet->params().haveGift, Money::fromUnits(12000));
        EXPECT_EQ(sheet->params().needGift, Money::fromUnits(50000));
        EXPECT_EQ(sheet->params().rate, 10);
        EXPECT_EQ(sheet->params().currency_type, "1");
        EXPECT_EQ(sheet->params().currency_id, "3");
        EXPECT_EQ(sheet->params().post_id, "501");
        EXPECT_EQ(sheet->params().to_uid, "20002");
        EXPECT_EQ(sheet->params().to_name, "山间旅人");
        EXPECT_EQ(sheet->params().kind_id, "105");
        EXPECT_EQ(sheet->params().updataType, "buy");
        EXPECT_EQ(sheet->params().mycontroller.lock(), page);
        // The sheet is put away and given a second to go, since the blocks below check for their
        // own sheet.
        HNPTradeWindow::hide();
        advance(1);
    }
    {
        SCOPED_TRACE("short points for a reward");
        server().enqueue(
            kCreate, standin::Reply::json({{"ret", 0}, {"not_money", 1}, {"currency_type", "1"}}));
        // This reply names no balance, rate or currency id, and the sheet must open all the same.
        tool->createOrderWithParamters(rewardOrder("50"));
        ASSERT_TRUE(pumpUntil([&] { return shows("金币不足, 将进行充值"); }));
        advance(1.6);
        auto sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(HNPTradeWindow::shareWindow()->tradeVC());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->params().yesBtnTitle, "充值并打赏");
        EXPECT_EQ(sheet->params().order_alipay_from, "3");
        EXPECT_EQ(sheet->params().pay_order_alipay_from, "8");
        HNPTradeWindow::hide();
        advance(1);
    }
    {
        SCOPED_TRACE("short money: the pay order after 1 s");
        server().enqueue(
            kCreate, standin::Reply::json({{"ret", 0}, {"not_money", 1}, {"currency_type", "2"}}));
        // The reply is queued now because the tool sends the pay order by itself, a second after
        // the short balance is reported.
        server().enqueue(kPayOrder, standin::Reply::json({{"ret", 0}, {"msg", "稍后再试"}}));
        tool->createOrderWithParamters(buyOrder(false, "58.00", "105"));
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kCreate).empty(); }));
        // The create reply must have been handled before the clock moves, or the 0.9 s would be
        // counted from the wrong moment.
        waitUntilIdle();
        advance(0.9);
        waitUntilIdle();
        EXPECT_TRUE(server().requests(kPayOrder).empty());
        advance(0.2);
        ASSERT_TRUE(pumpUntil([&] { return shows("稍后再试"); }));
        const base::Json sent = record(server().requests(kPayOrder).at(0));
        EXPECT_EQ(sent["money"], "58.00");
        EXPECT_EQ(sent["pay_money"], "58.00");
        EXPECT_EQ(sent["order_alipay_from"], "2");
        EXPECT_EQ(sent["pay_order_alipay_from"], "7");
        EXPECT_EQ(sent["order_name"], "话题交易");
        EXPECT_EQ(sent["seller_order_name"], "支付宝充值");
        // The pay order has its own wording: the notice has a full-width comma after 话题, where the
        // create record has a plain one.
        EXPECT_EQ(sent["user_meg_content"], "【山中\"小记\"\\】话题，购买消费58.00元");
        EXPECT_EQ(sent["to_user_meg_content"], "【山中\"小记\"\\】话题，被购买获得58.00元");
        advance(2);
        // Empties the record of requests, because the end of this test expects that no pay order
        // was sent by the refusals.
        server().clearRequests();
    }
    {
        SCOPED_TRACE("money created: the trade sheet");
        // A created money order goes to the trade sheet, not to an alert. The "12.5" of the reply
        // is shown with two decimals.
        server().enqueue(
            kCreate, standin::Reply::json({{"ret", 1}, {"order_sn", "S7"}, {"pay_money", "12.5"}}));
        tool->createOrderWithParamters(buyOrder(false, "12.50", "105"));
        ASSERT_TRUE(pumpUntil([&] { return HNPTradeWindow::shareWindow()->tradeVC() != nullptr; }));
        advance(1);
        ui.settle();
        EXPECT_TRUE(shows("12.50 元"));
        EXPECT_TRUE(shows("S7"));
        EXPECT_TRUE(shows("山中\"小记\"\\"));
        EXPECT_TRUE(alertsOnScreen().empty());
        HNPTradeWindow::hide();
        advance(1);
    }
    {
        SCOPED_TRACE("points created: the confirmation");
        createdOrder(buyOrder(true, 30, "105"), "30");
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:支付 30金币 购买帖子?"});
        auto alert = ui.findClass<ui::AlertView>();
        ASSERT_TRUE(alert);
        // The tag is what the tool later goes by when a button of this alert is pressed.
        EXPECT_EQ(alert->tag(), GZPurchaseTool::kConfirmTag);
        answerAlert("取消");
        EXPECT_TRUE(shows("购买取消"));
        advance(2);
    }
    {
        SCOPED_TRACE("a reward cancelled");
        createdOrder(rewardOrder("10.00"), "10");
        answerAlert("取消");
        EXPECT_TRUE(shows("打赏取消"));
        advance(2);
    }
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* shown;
    };
    // Three groups: a refusal shows the service's own text; a made order without a number or a
    // payable amount counts as a broken trade; and a server error, a dropped connection or a page
    // that is not JSON is reported as a failed creation.
    const Case refusals[] = {
        {"refused", standin::Reply::json({{"ret", 2}, {"msg", "帖子已删除"}}), "帖子已删除"},
        {"no number", standin::Reply::json({{"ret", 1}, {"pay_money", "9"}}), "交易状态异常"},
        {"no amount", standin::Reply::json({{"ret", 1}, {"order_sn", "S1"}, {"pay_money", "abc"}}),
            "交易状态异常"},
        {"nothing to pay", standin::Reply::json({{"ret", 1}, {"order_sn", "S1"}, {"pay_money", 0}}),
            "交易状态异常"},
        {"server error", standin::Reply::json({}, 500), "创建订单异常"},
        {"dropped", standin::Reply::dropped(), "创建订单异常"},
        {"a web page", standin::Reply::text("<html>busy</html>", "text/html"), "创建订单异常"},
    };
    // Both currencies are tried, since a wrongly accepted reply would show an alert for points but
    // a sheet for money.
    for (const Case& test : refusals)
        for (const bool points : {true, false}) {
            SCOPED_TRACE(std::string(test.name) + (points ? " points" : " money"));
            server().enqueue(kCreate, test.reply);
            tool->createOrderWithParamters(buyOrder(points, 9, "105"));
            ASSERT_TRUE(pumpUntil([&] { return shows(test.shown); }));
            EXPECT_TRUE(alertsOnScreen().empty());
            EXPECT_FALSE(HNPTradeWindow::shareWindow()->tradeVC());
            // Several cases expect the same text, so the old notice has to be gone or it would
            // satisfy the next case's wait.
            advance(2);
        }
    EXPECT_TRUE(server().requests(kPayment).empty());
    EXPECT_TRUE(server().requests(kPayOrder).empty());
}

// A money post whose balance is short: a payment order under 10 yuan is charged on the charge page,
// from 10 yuan on it goes to Alipay.
TEST_F(GZPurchaseToolTest, APayOrderGoesToTheChargePageOrToAlipay)
{
    base::Json order = buyOrder(false, "9.99", "105");
    order["buyPrice"] = "9.99";
    {
        SCOPED_TRACE("9.99: the charge page, full screen");
        // 9.99 lies just under the 10 yuan limit, so this order is charged on the page; the cases
        // below use exactly 10, the smallest amount that goes to Alipay.
        server().enqueue(kPayOrder,
            standin::Reply::json({{"ret", 1}, {"order_sn", "SP1"}, {"pay_money", "9.99"},
                {"currency_money", "3.00"}, {"order_detial", "购买"}}));
        tool->createOrderWithParamters(order); // sets the trade under way
        // The pay order is called directly, which skips the short-balance reply and the second the
        // tool would wait after it.
        tool->payOrderWithParamters(order);
        // Asked anew at each call, because the page is presented only after the reply has come in.
        auto presented = [&] { return window->rootViewController()->presentedViewController(); };
        ASSERT_TRUE(pumpUntil([&] { return presented() != nullptr; }));
        auto navigation = std::dynamic_pointer_cast<HNPNavigationController>(presented());
        ASSERT_TRUE(navigation);
        auto sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(navigation->viewControllers().front());
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->params().fullScreen);
        EXPECT_TRUE(sheet->params().showOneMoneyLabel);
        EXPECT_EQ(sheet->params().type, 4);
        // In hundredths again: 9.99 is 999 units to pay, and the 3.00 on the account is 300.
        EXPECT_EQ(sheet->params().needGift, Money::fromUnits(999));
        EXPECT_EQ(sheet->params().haveGift, Money::fromUnits(300));
        EXPECT_EQ(sheet->params().currency_type, "2");
        EXPECT_EQ(sheet->params().yesBtnTitle, "充值并购买");
        EXPECT_TRUE(kits::Alipay::shared().calls().empty());
        // Taken down here because the Alipay cases below check that nothing is presented.
        window->rootViewController()->dismissViewController(false);
        ui.settle();
    }
    // The public key is derived from the configured private one, so the signature can be checked
    // without a fixed expected value.
    const auto publicKey = publicKeyOf(AlipayOrderString::merchant().privateKey);
    ASSERT_TRUE(publicKey);
    struct Case {
        base::Json result;
        const char* shown;
        int refreshes;
    };
    // A finished, a cancelled and a failed payment. Each has its own notice, and only the finished
    // one loads the page again.
    const Case cases[] = {
        {{{"resultStatus", "9000"}, {"result", "partner=1"}, {"memo", ""}}, "购买成功", 1},
        {{{"resultStatus", "6001"}, {"result", ""}, {"memo", "用户中途取消"}}, "购买取消", 0},
        {{{"resultStatus", "4000"}, {"result", "x"}, {"memo", "订单支付失败"}}, "购买失败", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shown);
        // The counter and the call log start from zero for each case, and the result is scripted
        // before the order so that it is ready when the tool calls.
        page->refreshed = 0;
        kits::CallLog::clear("Alipay");
        kits::Alipay::shared().scriptResult(test.result);
        server().enqueue(kPayOrder,
            standin::Reply::json({{"ret", 1}, {"order_sn", "SP2"}, {"pay_money", "10"},
                {"order_detial", "购买【山中小记】支付10元"}}));
        order["buyPrice"] = "10";
        tool->createOrderWithParamters(order);
        tool->payOrderWithParamters(order);
        ASSERT_TRUE(pumpUntil([&] { return !kits::Alipay::shared().calls().empty(); }));
        const auto calls = kits::Alipay::shared().calls();
        ASSERT_EQ(calls.size(), 1u);
        // The first argument is the order text followed by its signature; splitting them lets the
        // fields and the signature be checked apart.
        const SignedParts parts = splitSigned(calls[0].arguments[0].get<std::string>());
        ASSERT_TRUE(parts.ok);
        EXPECT_NE(
            parts.text.find("&out_trade_no=\"SP2\"&subject=\"付费帖购买\"&body=\"购买【山中小记】支付10元\""
                            "&total_fee=\"10\""),
            std::string::npos)
            << parts.text;
        // The signature is percent-encoded over Base64, so the percent signs are undone first and
        // the Base64 after.
        auto decoded = base::percentDecode(parts.signature);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(verifies(parts.text, Base64::decodeString(*decoded), publicKey));
        EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
        advance(kits::Alipay::kAnswerDelay);
        ASSERT_TRUE(pumpUntil([&] { return shows(test.shown); }));
        // The notice comes at once and the reload a second later: at 0.9 s the count is still 0,
        // at 1.1 s it is what the case expects.
        advance(0.9);
        EXPECT_EQ(page->refreshed, 0);
        advance(0.2);
        EXPECT_EQ(page->refreshed, test.refreshes);
        advance(2);
    }
    {
        SCOPED_TRACE("no signing key: nothing");
        kits::CallLog::clear("Alipay");
        base::Json config = base::Bundle::main().infoValue("VelmoraAlipay");
        config["rsa_private_key"] = "";
        base::Bundle::main().setInfoValue("VelmoraAlipay", config);
        // 58 yuan is above the limit for the charge page, so this order takes the Alipay branch,
        // where the signing is done.
        server().enqueue(
            kPayOrder, standin::Reply::json({{"ret", 1}, {"order_sn", "SP3"}, {"pay_money", "58"}}));
        tool->createOrderWithParamters(order);
        tool->payOrderWithParamters(order);
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kPayOrder).empty(); }));
        waitUntilIdle();
        // Long enough for a delayed call or page to appear before the two checks that nothing did.
        advance(3);
        ui.settle();
        EXPECT_TRUE(kits::Alipay::shared().calls().empty());
        EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    }
}

// Only a whole-number "ret" of 1 makes an order; 0 refuses one, as does a "ret" that is missing or no
// whole number (a short balance when "not_money" is 1); any other number does neither. A reply that
// is no object keeps no fields and no text.
TEST(TradeReplyTest, RetAndNotMoneyReadStrictly)
{
    using walletactions::TradeReply;
    struct Case {
        const char* text;
        TradeReply::Kind kind;
        // The service's text in readable form: a number is turned into text ("7"), and a null or
        // missing one is empty.
        const char* message;
    };
    // The pairs to compare: "not_money" counts only beside a refusal and only as 1, so with "ret"
    // 1 the order is made and with 2 it is a plain refusal. A "ret" of true is no whole number, so
    // it falls to refused and can still be a short balance.
    const Case cases[] = {
        {R"({"ret":1,"order_sn":"S1"})", TradeReply::Made, ""},
        {R"({"ret":"1","msg":"ok"})", TradeReply::Made, "ok"},
        {R"({"ret":0,"msg":"x"})", TradeReply::Refused, "x"},
        {R"({"ret":"0","not_money":"1"})", TradeReply::Short, ""},
        {R"({"ret":0,"not_money":2})", TradeReply::Refused, ""},
        {R"({"ret":1,"not_money":1})", TradeReply::Made, ""},
        {R"({"ret":2})", TradeReply::Other, ""},
        {R"({"ret":-1,"msg":"closed"})", TradeReply::Other, "closed"},
        {R"({"ret":"1abc","msg":7})", TradeReply::Refused, "7"},
        {R"({"ret":true,"not_money":1})", TradeReply::Short, ""},
        {R"({"ret":1.5})", TradeReply::Refused, ""},
        {R"({"ret":null,"msg":null})", TradeReply::Refused, ""},
        {R"({"msg":"no verdict"})", TradeReply::Refused, "no verdict"},
        {R"([1,2])", TradeReply::Refused, ""},
        {R"("ret")", TradeReply::Refused, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const TradeReply read = TradeReply::of(base::parseJson(test.text).value_or(base::Json()));
        EXPECT_EQ(read.kind, test.kind);
        EXPECT_EQ(read.message, test.message);
        // Even for a list or a bare text the kept reply is an object, so code reading its fields
        // later needs no check of its own.
        EXPECT_TRUE(read.reply.is_object());
    }
}

// Odd replies are first given straight to the reply handlers, then sent through real trades. None
// may open a sheet, call Alipay or cause a second payment.
TEST_F(GZPurchaseToolTest, HostileRepliesNeverPayTwice)
{
    tool->PostChannelType = GZPurchaseTool::kBuyMoneyPost;
    // Of these eleven texts five carry a "ret" that reads as 1, as text or number, and so count as
    // successful payments. As orders the same five fail, having no number, no readable amount or a
    // negative one.
    for (const char* text : {R"([1,2])", R"("ret")", "null", R"({"ret":"1","msg":7})", R"({"ret":{}})",
             R"({"ret":1,"not_money":"x","msg":null})", R"({"ret":-1,"msg":["a"]})",
             R"({"ret":"1","order_sn":"S1","pay_money":"-3"})", R"({"ret":1,"order_sn":{},"pay_money":"1"})",
             R"({"ret":0,"msg":"session_error"})", R"({"ret":"1","order_sn":"S1","pay_money":"1e400"})"}) {
        SCOPED_TRACE(text);
        const base::Json reply = base::parseJson(text).value_or(base::Json());
        tool->createOrderReply(walletactions::TradeReply::of(reply));
        tool->payOrderReply(walletactions::TradeReply::of(reply));
        // The kind is switched to a points purchase so that a successful payment loads the page
        // again, which the count after the loop relies on; it is switched back for the next text.
        tool->PostChannelType = GZPurchaseTool::kBuyGiftPost;
        tool->paymentReply(walletactions::PaymentAnswer::of(reply));
        tool->alipayResult(AlipayOrderString::outcome(reply) == AlipayOrderString::Outcome::Success
                ? web::AlipayOutcome::Success
                : web::AlipayOutcome::Failed);
        tool->PostChannelType = GZPurchaseTool::kBuyMoneyPost;
    }
    // Next steps can be delayed, so the clock runs on before the checks that nothing has opened.
    advance(3);
    ui.settle();
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_FALSE(HNPTradeWindow::shareWindow()->tradeVC());
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    EXPECT_TRUE(kits::Alipay::shared().calls().empty());
    // A payment "ret" that reads as 1 or more ("1" as text, 1) is a success; -1 is not.
    EXPECT_EQ(page->refreshed, 5);
    page->refreshed = 0;

    // The confirmation pays the order it showed, once, whatever arrives meanwhile.
    createdOrder(buyOrder(true, 10, "105"), "10");
    // Another order's reply is put in while the alert is open. The payment must still be for "S1",
    // the order the member was asked about.
    tool->responseObject = {{"ret", 1}, {"order_sn", "OTHER"}, {"pay_money", "999"}};
    server().enqueue(kPayment, standin::Reply::json({{"ret", 1}}));
    answerAlert("确定");
    ASSERT_TRUE(pumpUntil([&] { return page->refreshed == 1; }));
    advance(3);
    ASSERT_EQ(server().requests(kPayment).size(), 1u);
    EXPECT_EQ(record(server().requests(kPayment).front())["order_sn"], "S1");

    // Hostile payment replies: the service's text or nothing, and no second request.
    struct Case {
        const char* name;
        standin::Reply reply;
        // Null where the case expects no particular text, as with a dropped connection; the check
        // is then left out.
        const char* shown;
    };
    const Case cases[] = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "订单已支付"}}), "订单已支付"},
        {"ret as text", standin::Reply::json({{"ret", "0"}, {"msg", "余额不足"}}), "余额不足"},
        {"negative ret", standin::Reply::json({{"ret", -1}, {"msg", "订单已关闭"}}), "订单已关闭"},
        {"ret that only starts like 1", standin::Reply::json({{"ret", "1abc"}, {"msg", "稍后再试"}}),
            "稍后再试"},
        {"ret as a flag", standin::Reply::json({{"ret", true}, {"msg", "稍后再试"}}), "稍后再试"},
        {"no reason", standin::Reply::json({{"ret", 0}}), "交易状态异常"},
        {"a null reason", standin::Reply::json({{"ret", 0}, {"msg", nullptr}}), "交易状态异常"},
        {"dropped", standin::Reply::dropped(), nullptr},
        {"a web page", standin::Reply::text("<html>busy</html>", "text/html"), nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Cleared for each case, so that the count of one payment is this case's own.
        server().clearRequests();
        createdOrder(buyOrder(true, 10, "105"), "10");
        server().enqueue(kPayment, test.reply);
        answerAlert("确定");
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kPayment).empty(); }));
        waitUntilIdle();
        ui.settle();
        if (test.shown) {
            EXPECT_TRUE(shows(test.shown));
        }
        advance(3);
        EXPECT_EQ(server().requests(kPayment).size(), 1u);
        // Still the one reload from the confirmed payment before the loop: a refused or lost
        // payment must not add to it.
        EXPECT_EQ(page->refreshed, 1);
    }
}

// The tool holds its screen weakly: a closed post page is let go.
TEST_F(GZPurchaseToolTest, AClosedPageIsNotKeptAlive)
{
    // Watches the page without keeping it alive: once the block ends, the tool would be the only
    // one left holding it.
    std::weak_ptr<PostPage> gone;
    {
        auto other = std::make_shared<PostPage>();
        gone = other;
        tool->setVc(other);
    }
    EXPECT_TRUE(gone.expired());
    server().enqueue(kCreate, standin::Reply::json({{"ret", 1}, {"order_sn", "S1"}, {"pay_money", "9"}}));
    // The trade goes on without a page: the order is made, confirmed and paid, and the steps that
    // would update the page must cope with its absence.
    tool->createOrderWithParamters(buyOrder(true, 9, "105"));
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    server().enqueue(kPayment, standin::Reply::json({{"ret", 1}}));
    answerAlert("确定");
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kPayment).empty(); }));
    waitUntilIdle();
    // Lets steps set on a timer run while the page is gone.
    advance(2);
}

// Adds the reward sheet to the purchase fixture, so the page, the window and the tool are the same
// ones and a reward chosen on the sheet can be followed to the request.
class RewardSheetTest : public GZPurchaseToolTest {
protected:
    std::shared_ptr<HNPNoEnoughGifeVc> showSheet()
    {
        ChargeSheetParams sheetParams;
        sheetParams.type = HNPNoEnoughGifeVc::kRewardType;
        sheetParams.topTitle = "选择打赏金额";
        sheetParams.yesBtnTitle = HNPNoEnoughGifeVc::kRewardTitle;
        // 1280.49 in hundredths; the sheet shows whole points, "1280", so the fraction must be cut
        // for display.
        sheetParams.haveGift = Money::fromUnits(128049);
        sheetParams.post_id = "501";
        sheetParams.post_title = "山中小记";
        sheetParams.kind_id = "105";
        sheetParams.to_uid = "20002";
        sheetParams.to_name = "山间旅人";
        sheetParams.mycontroller = page;
        auto sheet = std::make_shared<HNPNoEnoughGifeVc>(std::move(sheetParams));
        HNPTradeWindow::showWithVc(sheet);
        // The window needs a moment to bring the sheet up; taps come after that.
        advance(0.5);
        ui.settle();
        return sheet;
    }
};

// Others open the sheet by its route: the reward layout with what they hand it.
TEST_F(RewardSheetTest, TheRouteMakesTheRewardLayoutFromItsParams)
{
    wallet::registerScreens();
    // Each field is given a value of its own kind, so a value carried to the wrong place in the
    // sheet is likely to show below.
    wallet::RewardSheetParams params;
    params.rate = 100;
    params.balance = Money::fromUnits(128050);
    params.currencyId = "3";
    params.toUid = "20002";
    params.toName = "山间旅人";
    params.kindId = "105";
    params.postId = "501";
    params.postTitle = "山中小记";
    params.orderName = "山中小记";
    params.orderAlipayFrom = "3";
    params.payOrderAlipayFrom = "8";
    params.from = page;
    auto sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(
        ScreenRouter::shared().make(wallet::kRewardSheetRoute, params));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->params().rate, 100);
    EXPECT_EQ(sheet->params().haveGift, Money::fromUnits(128050));
    EXPECT_EQ(sheet->params().currency_id, "3");
    EXPECT_EQ(sheet->params().to_uid, "20002");
    EXPECT_EQ(sheet->params().to_name, "山间旅人");
    EXPECT_EQ(sheet->params().kind_id, "105");
    EXPECT_EQ(sheet->params().post_id, "501");
    EXPECT_EQ(sheet->params().post_title, "山中小记");
    EXPECT_EQ(sheet->params().order_name, "山中小记");
    EXPECT_EQ(sheet->params().order_alipay_from, "3");
    EXPECT_EQ(sheet->params().pay_order_alipay_from, "8");
    EXPECT_EQ(sheet->params().mycontroller.lock(), page);
    // The layout, the titles and the flags are not in the params; the route supplies them, so
    // callers cannot get them wrong.
    EXPECT_EQ(sheet->params().type, HNPNoEnoughGifeVc::kRewardType);
    EXPECT_EQ(sheet->params().yesBtnTitle, "确认打赏");
    EXPECT_EQ(sheet->params().topTitle, "选择打赏金额");
    EXPECT_FALSE(sheet->params().fullScreen);
    EXPECT_TRUE(sheet->params().showOneLabel);
    HNPTradeWindow::showWithVc(sheet);
    advance(0.5);
    ui.settle();
    EXPECT_TRUE(shows("选择打赏金额"));
    // Only with its params: a link cannot open it.
    EXPECT_FALSE(ScreenRouter::shared().make(routes::kRewardSheet, base::Json::object()));
}

// With nothing typed, the amount preselected on the third button, 50, is sent; a typed 120 takes
// its place.
TEST_F(RewardSheetTest, TheChosenAmountIsRewardedThroughTheTool)
{
    struct Case {
        const char* typed;
        const char* money;
    };
    for (const Case test : {Case{"", "50"}, Case{"120", "120"}}) {
        SCOPED_TRACE(test.typed);
        server().clearRequests();
        auto sheet = showSheet();
        EXPECT_TRUE(shows("选择打赏金额"));
        EXPECT_TRUE(shows("账号金币：1280"));
        EXPECT_TRUE(sheet->tradeView()->btnArray()[2]->isSelected());
        if (*test.typed) {
            ASSERT_TRUE(ui.tap(sheet->tradeView()->priceFieldFree()));
            // The text is typed one character at a time, as a member would, so the field's
            // handling of each edit takes part.
            for (const char* c = test.typed; *c; ++c)
                ui.type(std::string(1, *c));
            // Typing clears the chosen button, so that just one amount is in force.
            EXPECT_FALSE(sheet->tradeView()->btnArray()[2]->isSelected());
            sheet->view()->endEditing(true); // the keyboard goes down
            ui.settle();
        }
        server().enqueue(kCreate, standin::Reply::json({{"ret", 0}, {"msg", "稍后再试"}}));
        ASSERT_TRUE(ui.tap(HNPNoEnoughGifeVc::kRewardTitle));
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kCreate).empty(); }));
        // The refusal handled and its notice gone before the next case: on a busy machine it came in
        // during the next case, whose tap its notice's mask then took.
        waitUntilIdle();
        const base::Json sent = record(server().requests(kCreate).front());
        EXPECT_EQ(sent["money"], test.money);
        EXPECT_EQ(sent["action"], "post_reward");
        EXPECT_EQ(sent["post_subject"], "山中小记");
        EXPECT_EQ(tool->Vc(), page);
        // One second for the sheet to go, plus the time the notice stays up for a text of this
        // length.
        advance(1 + kits::ProgressHUD::displayDurationForString("稍后再试"));
        ui.settle();
        EXPECT_EQ(HNPTradeWindow::shareWindow()->noDellocVcForTesting(), nullptr) << "the sheet is let go";
        EXPECT_FALSE(HNPTradeWindow::shareWindow()->isVisible());
    }
}

// The confirm's key, not its shown title, makes it a reward: the same in every language.
TEST_F(RewardSheetTest, InAnotherLanguageTheConfirmStillRewards)
{
    // Switched before the sheet is built, so its titles are made in English.
    QLLocalizable::setUserlanguage("en");
    auto sheet = showSheet();
    EXPECT_EQ(sheet->tradeView()->YESBtn()->currentTitle(), "Reward");
    server().enqueue(kCreate, standin::Reply::json({{"ret", 0}, {"msg", "later"}}));
    ASSERT_TRUE(ui.tap("Reward"));
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kCreate).empty(); }));
    const base::Json sent = record(server().requests(kCreate).front());
    EXPECT_EQ(sent["action"], "post_reward");
    // Nothing was picked or typed, so this is the preselected amount again.
    EXPECT_EQ(sent["money"], "50");
    advance(1);
    ui.settle();
}

// Two separate limits: the field takes digits only and stops at five, while the range check comes
// afterwards and may still refuse what the field took.
TEST_F(RewardSheetTest, TypedAmountsAreWholeAndInRange)
{
    auto sheet = showSheet();
    ASSERT_TRUE(ui.tap(sheet->tradeView()->priceFieldFree()));
    // The letter and the point are dropped and the first five digits stay, giving 12345, which is
    // above 10000 and so brings up the hint.
    for (char c : std::string("1a2.3456789"))
        ui.type(std::string(1, c));
    EXPECT_EQ(sheet->tradeView()->priceFieldFree()->text(), "12345") << "digits only, five at most";
    sheet->view()->endEditing(true);
    ui.settle();
    EXPECT_TRUE(shows("1~10000正整数")) << "the red hint";
    EXPECT_FALSE(sheet->tradeView()->YESBtn()->isUserInteractionEnabled()) << "above 10000";
    // The result of the tap is not checked, because the button is switched off; what matters is
    // that no order is sent.
    ui.tap(HNPNoEnoughGifeVc::kRewardTitle);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kCreate).empty());
}

// Showing nothing is answered with an alert and leaves the window hidden. Each real sheet then
// gets a navigation controller of its own.
TEST_F(RewardSheetTest, TheTradeWindowWantsASheet)
{
    HNPTradeWindow::showWithVc(nullptr);
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":请设置要显示的控制器"});
    EXPECT_FALSE(HNPTradeWindow::shareWindow()->isVisible());

    showSheet();
    auto navigation = HNPTradeWindow::shareWindow()->noDellocVcForTesting();
    ASSERT_TRUE(navigation);
    HNPTradeWindow::hide();
    // The first sheet is given time to go before the second is shown.
    advance(1);
    showSheet();
    EXPECT_NE(HNPTradeWindow::shareWindow()->noDellocVcForTesting(), navigation)
        << "a new frame for each sheet";
}

} // namespace
