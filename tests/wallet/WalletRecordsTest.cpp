/*
 * Checks the wallet's records in both directions. Order and payment records are filled in, written
 * out and compared key by key, and the in-app order is also enciphered and read back. Reply
 * records are made from JSON whose values come as numbers, texts or nonsense, and their amounts
 * are compared in whole units, so a rounding difference shows. No request is sent here: the tests
 * call the record types directly, and what they share is the sample order and the key lister.
 */
#include "wallet/accounts/AccountTexts.h"
#include "wallet/public/QMAccountInfo.h"
#include "wallet/public/QMTransactionRecords.h"
#include "wallet/records/QMOrderOrigin.h"
#include "wallet/records/QMWalletRecords.h"

#include "support/VelmoraTest.h"

#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "web/payments/ShopOrders.h"

#include "base/JsonValue.h"

#include <gtest/gtest.h>

namespace {

using namespace velmora::test;

using WalletRecordsTest = VelmoraTest;

// Lists the keys as they stand, repeats included. A map would sort them and merge the two
// "pay_money" members of the in-app order, hiding just what the tests compare.
std::vector<std::string> keysOf(const web::OrderMembers& members)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : members)
        keys.emplace_back(key);
    return keys;
}

// An order with a distinct value where a mix-up would matter. The subject holds quotes and a
// backslash so that escaping is exercised, and the two origin codes, 2 and 7, are five apart as
// paymentCode makes them. Members left unset here, such as detail_url, still appear in the
// expected key lists.
QMTransactionOrder sampleOrder()
{
    QMTransactionOrder order;
    order.to_uid = "20004";
    order.to_name = "苏苏";
    order.order_name = "话题交易";
    order.pay_order_name = "消费通知";
    order.seller_order_name = "收入通知";
    order.currency_type = 2;
    order.money = "9.90";
    order.post_id = "900010";
    order.post_subject = "夜景\"参数\"\\表";
    order.kind_id = "105";
    order.action = "post_pay";
    order.user_meg_title = "消费通知";
    order.user_meg_content = "c1";
    order.to_user_meg_title = "收入通知";
    order.to_user_meg_content = "c2";
    order.order_alipay_from = "2";
    order.pay_order_alipay_from = "7";
    order.pay_money = "9.90";
    return order;
}

TEST_F(WalletRecordsTest, EachOrderVariantKeepsItsKeyOrder)
{
    const QMTransactionOrder order = sampleOrder();
    std::vector<std::string> create;
    // Kept in a named variable because items() refers to the object it was called on; a temporary
    // could be gone before the loop reads it.
    const base::Json created = order.createJson();
    for (const auto& [key, value] : created.items())
        create.push_back(key);
    // The create record has 19 keys and carries neither pay_money nor the two origin codes.
    EXPECT_EQ(create,
        (std::vector<std::string>{"to_uid", "app_kind", "order_name", "seller_order_name", "currency_type",
            "money", "detail_url", "callback_url", "payment_person", "transaction_person", "source",
            "post_id", "post_subject", "kind_id", "action", "user_meg_title", "user_meg_content",
            "to_user_meg_title", "to_user_meg_content"}));
    // The same 19 keys in the same order, with the two origin codes put in after "source" and
    // pay_money added at the end, 22 in all.
    EXPECT_EQ(keysOf(order.payMembers()),
        (std::vector<std::string>{"to_uid", "app_kind", "order_name", "seller_order_name", "currency_type",
            "money", "detail_url", "callback_url", "payment_person", "transaction_person", "source",
            "order_alipay_from", "pay_order_alipay_from", "post_id", "post_subject", "kind_id", "action",
            "user_meg_title", "user_meg_content", "to_user_meg_title", "to_user_meg_content", "pay_money"}));
    // This variant is not the pay list with additions: pay_order_name comes third, and app_kind
    // moves from second place to behind pay_money.
    const std::vector<std::string> chargeAndPay{"to_uid", "order_name", "pay_order_name", "seller_order_name",
        "currency_type", "money", "detail_url", "callback_url", "payment_person", "transaction_person",
        "source", "post_id", "post_subject", "kind_id", "action", "pay_money", "app_kind",
        "order_alipay_from", "pay_order_alipay_from", "user_meg_title", "user_meg_content",
        "to_user_meg_title", "to_user_meg_content"};
    EXPECT_EQ(keysOf(order.chargeAndPayMembers()), chargeAndPay);
    // The in-app variant appends to the charge-and-pay members and does not replace the pay_money
    // already there, so that key occurs twice.
    std::vector<std::string> inApp = chargeAndPay;
    inApp.push_back("pay_money");
    inApp.push_back("apple_money");
    EXPECT_EQ(keysOf(QMTransactionOrder::inAppMembers(order.chargeAndPayMembers(), "12")), inApp);

    // The text keeps both "pay_money" members, every value a string, and reads back whole.
    const std::string text
        = web::orderText(QMTransactionOrder::inAppMembers(order.chargeAndPayMembers(), "12"));
    // The neighbouring key tells the two occurrences apart: the first pay_money stands before
    // app_kind, the second before apple_money at the very end.
    EXPECT_NE(text.find(R"("pay_money":"9.90","app_kind")"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(R"("pay_money":"9.90","apple_money":"12"})")) << text;
    EXPECT_NE(text.find(R"("post_subject":"夜景\"参数\"\\表")"), std::string::npos) << text;
    const auto field = web::orderField(text);
    ASSERT_TRUE(field);
    // Undoing the steps in reverse, Base64 first and then the cipher, must give the same bytes,
    // Chinese text and escapes included.
    EXPECT_EQ(krmsg().decryptUseDES(Base64::decodeString(*field)), text);

    // A record longer than the cipher takes is not sent.
    QMTransactionOrder huge = order;
    // The subject alone is as long as the limit, so the keys and other values around it push the
    // text past it.
    huge.post_subject = std::string(krmsg::kPlainLimit, 'x');
    EXPECT_FALSE(web::orderField(web::orderText(huge.payMembers())));
}

TEST_F(WalletRecordsTest, ThePaymentCarriesThePasswordOnlyWhenAsked)
{
    // An empty password leaves the key out altogether instead of writing null or "". Once set, it
    // goes between source and action, with its quote escaped.
    QMTransactionPayment payment{"SW1", "9.90", std::nullopt, "post_pay"};
    EXPECT_EQ(payment.json().dump(), R"({"order_sn":"SW1","money":"9.90","source":"0","action":"post_pay"})");
    payment.pwd = "a\"b";
    EXPECT_EQ(payment.json().dump(),
        R"({"order_sn":"SW1","money":"9.90","source":"0","pwd":"a\"b","action":"post_pay"})");
}

TEST_F(WalletRecordsTest, ReplyRecordsReadNumbersAndTexts)
{
    // The service is not consistent about types, so numbers and texts are mixed on purpose: the
    // number 4 must read as "4" and the text "7" as 7. The key "x" belongs to no field and must do
    // no harm.
    const QMAccountInfo info = QMAccountInfo::modelWithDic({{"currency_id", 4}, {"currency_type", 2},
        {"sum", 36.5}, {"history", "7"}, {"ret_signIn", "1"}, {"x", 1}});
    EXPECT_EQ(info.currency_id, "4");
    EXPECT_EQ(info.currency_type, "2");
    EXPECT_EQ(info.sum.text(), "36.50");
    EXPECT_EQ(info.history, 7);
    EXPECT_TRUE(info.ret_signIn);

    const QMAccount account = QMAccount::modelWithDic(
        {{"account_id", 11}, {"currency_type", "1"}, {"sum", "1280"}, {"account_state", "1"}});
    EXPECT_EQ(account.account_id, "11");
    EXPECT_EQ(account.currency_type, 1);
    EXPECT_EQ(account.sum, Money::fromUnits(128000));

    const QMCurrency currency
        = QMCurrency::modelWithDic({{"currency_id", 3}, {"rate", 10}, {"currency_name", "积分"}});
    EXPECT_EQ(currency.rate, "10");
    // A key missing from the reply leaves the text empty.
    EXPECT_EQ(currency.currency_type, "");

    const QMOrder order = QMOrder::modelWithDic({{"order_sn", "R1"}, {"pay_money", "6"}, {"integral", 60}});
    EXPECT_EQ(order.pay_money, Money::fromUnits(600));
    EXPECT_EQ(order.integral, Points::fromUnits(60));
    const QMOrder made = QMOrder::ProductWithorder_sn("R2", Money::fromUnits(100), "充值", "1元");
    // An order made on the device has no points amount, which is different from an amount of zero
    // points.
    EXPECT_FALSE(made.integral);
    EXPECT_EQ(made.order_sn, "R2");

    const QMAccountDetail line = QMAccountDetail::modelWithDic(
        {{"order_from", 1}, {"integral", "9.90"}, {"create_time_i", 1797100000}, {"order_alipay_from", 2}});
    // Spending is told by order_from: 1 is spending, 2 is not, whether it comes as a number or as
    // text.
    EXPECT_TRUE(line.isSpending());
    EXPECT_EQ(line.integral, Money::fromUnits(990));
    EXPECT_EQ(line.create_time_i, "1797100000");
    EXPECT_EQ(line.order_alipay_from, "2");
    EXPECT_FALSE(QMAccountDetail::modelWithDic({{"order_from", "2"}}).isSpending());

    // Whatever arrives, a record comes out.
    for (const char* text : {"null", "[1]", R"({"sum":{}})", R"({"integral":"1e3","pay_money":"x"})"}) {
        // Text that does not parse becomes a null value here, so the readers are handed null, an
        // array and objects with unusable members. The four calls whose results are dropped pass
        // by returning at all.
        const base::Json reply = base::parseJson(text).value_or(base::Json());
        QMAccount::modelWithDic(reply);
        QMCurrency::modelWithDic(reply);
        QMOrder::modelWithDic(reply);
        QMAccountDetail::modelWithDic(reply);
        EXPECT_TRUE(QMAccountInfo::modelWithDic(reply).sum.isZero()) << text;
    }
}

// The service may send more places than a unit holds: they round half up to the unit's places
// instead of the amount reading as 0.
TEST_F(WalletRecordsTest, AmountsWithMorePlacesRoundToTheirUnit)
{
    struct Case {
        base::Json sum;
        long long type;
        const char* card; // the card's balance: whole points, or money
        int64_t fen; // what the pages read
    };
    // In the second row the number must round just like the text in the first. For type 1 the card
    // shows whole points while the units keep two places: 1280.504 gives "1281" on the card but
    // 128050 units.
    const Case cases[] = {
        {"12.345", 2, "¥ 12.35", 1235},
        {12.345, 2, "¥ 12.35", 1235},
        {"8.504", 2, "¥ 8.50", 850},
        {"5000.004", 1, "5000", 500000},
        {"1280.504", 1, "1281", 128050},
        {"abc", 2, "¥ 0.00", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sum.dump());
        const QMAccount account = QMAccount::modelWithDic({{"currency_type", test.type}, {"sum", test.sum}});
        EXPECT_EQ(accounttexts::cardOf(account).balance, test.card);
        const QMAccountInfo info
            = QMAccountInfo::modelWithDic({{"currency_type", std::to_string(test.type)}, {"sum", test.sum}});
        EXPECT_EQ(info.sum.units(), test.fen);
        const QMAccountDetail line = QMAccountDetail::modelWithDic(
            {{"currency_type", std::to_string(test.type)}, {"integral", test.sum}});
        EXPECT_EQ(line.integral.units(), test.fen);
    }

    // A charge order's amount to the fen; one that does not read is none, not 0.00.
    EXPECT_EQ(QMOrder::modelWithDic({{"pay_money", 8.505}}).pay_money, Money::fromUnits(851));
    EXPECT_EQ(QMOrder::modelWithDic({{"pay_money", "8.505"}, {"integral", "85.5"}}).integral,
        Points::fromUnits(86));
    // The whole text has to be a number: "8.5" followed by a currency sign gives no amount, not
    // 8.50.
    EXPECT_FALSE(QMOrder::modelWithDic({{"pay_money", "8.5元"}}).pay_money);
    EXPECT_FALSE(QMOrder::modelWithDic(base::Json::object()).pay_money);
}

TEST_F(WalletRecordsTest, APaymentCodeIsItsChargeCodePlusFive)
{
    // The code is added to as a number, so "6" becomes "11". A code without a payment counterpart,
    // or one that is not a number, gives an empty text.
    EXPECT_EQ(QMOrderOrigin::paymentCode("2"), "7");
    EXPECT_EQ(QMOrderOrigin::paymentCode("3"), "8");
    EXPECT_EQ(QMOrderOrigin::paymentCode("6"), "11");
    EXPECT_EQ(QMOrderOrigin::paymentCode("1"), "") << "a charge of the account alone";
    EXPECT_EQ(QMOrderOrigin::paymentCode("x"), "");
}

} // namespace
