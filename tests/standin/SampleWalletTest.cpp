/*
 * Checks the wallet's enciphered orders and payments, its account, order and reward pages, and
 * charging by App Store receipt or Alipay. SampleWalletTest calls the wallet in process and names
 * the member itself; SampleWalletServiceTest goes over HTTP, where the session decides who the
 * member is. A purchase takes two steps: the create reply gives the order_sn and pay_money that
 * the payment must send back. Balances, bought posts and entries build up within a test, so later
 * sums rest on the earlier calls.
 */
#include "StandinTestSupport.h"

#include "standin/SampleStores.h"
#include "standin/SampleWallet.h"

#include "core/crypto/Base64.h"

#include "core/crypto/DesJsonField.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

namespace velmora::test {
namespace {

using standin::Request;

Request walletRequest(const std::string& path, std::vector<std::pair<std::string, std::string>> form)
{
    // No header is set here; the tests that expect page addresses in a reply add Host to the
    // request themselves.
    Request request;
    request.method = "POST";
    request.path = "/wallet/" + path;
    request.form = std::move(form);
    return request;
}

// An order record as the client enciphers it.
Request enciphered(const std::string& path, const base::Json& record)
{
    // If the record cannot be enciphered, the request goes out with an empty "data" field.
    auto fields = DesJsonField::parameters(record);
    return walletRequest(path, {{"data", fields ? base::stringValue(*fields, "data") : ""}});
}

// By default 20002 is the seller and 501 the post. A test that buys a second time must pass
// another post id, because a post already bought is refused at creation.
base::Json order(const std::string& action, const std::string& currency, const std::string& money,
    const std::string& toUid = "20002", const std::string& postId = "501")
{
    // For a plain order "money" is the price itself. The charge orders further down use the same
    // key for the amount charged and put the price in "pay_money".
    return {{"to_uid", toUid}, {"currency_type", currency}, {"money", money}, {"post_id", postId},
        {"kind_id", ""}, {"action", action}};
}

class SampleWalletTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three members differ on purpose of the sums: 20001 holds both currencies, 20002 has
        // no wallet entry at all, and 20003 has points but no money. 20002 therefore starts with
        // an empty account list and no entries.
        wallet.load(base::parseJson(R"({"members": [
            {"phone_uid": "20001", "user_name": "林小溪", "img_id": "2",
             "wallet": {"points": 100, "money": "36.50"}},
            {"phone_uid": "20002", "user_name": "山间旅人", "img_id": "3"},
            {"phone_uid": "20003", "user_name": "海边", "wallet": {"points": 40}}]})")
                        .value());
    }

    base::Json ask(const Request& request, const std::string& uid)
    {
        // No reply and an unreadable body both become a default Json here; the test for an unknown
        // path calls wallet.answer directly to tell them apart.
        auto reply = wallet.answer(request, uid);
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    }
    std::string balance(const std::string& uid, const std::string& currency = "1")
    {
        return base::stringValue(
            ask(walletRequest("user/account_info", {{"currency_type", currency}}), uid), "sum");
    }
    base::Json create(const base::Json& record, const std::string& uid = "20001")
    {
        return ask(enciphered("transaction/create_order", record), uid);
    }
    base::Json pay(const base::Json& created, const std::string& uid = "20001", std::string money = {},
        const std::string& action = "post_pay")
    {
        // Empty money means the price named in the create reply; a test passes another sum to
        // provoke a mismatch.
        if (money.empty())
            money = base::stringValue(created, "pay_money");
        // The record has no "pwd" field, so this helper can settle orders in points but not in
        // money.
        return ask(enciphered("transaction/payment",
                       {{"order_sn", base::stringValue(created, "order_sn")}, {"money", money},
                           {"source", "0"}, {"action", action}}),
            uid);
    }
    // Money is paid with the member's password, as the password page pays it.
    base::Json payMoney(const base::Json& created)
    {
        // The check is installed on the shared wallet and stays for the rest of the test, not just
        // for this one payment.
        wallet.setPasswordCheck([](const std::string& uid, const std::string& pwd) {
            return uid == "20001" && pwd == "velmora1";
        });
        return ask(enciphered("transaction/payment",
                       {{"order_sn", base::stringValue(created, "order_sn")},
                           {"money", base::stringValue(created, "pay_money")}, {"source", "0"},
                           {"pwd", "velmora1"}, {"action", "post_pay"}}),
            "20001");
    }

    standin::SampleWallet wallet;
};

TEST_F(SampleWalletTest, ABuyMovesTheBalanceAndMarksThePostBought)
{
    EXPECT_EQ(balance("20001"), "100");
    EXPECT_EQ(balance("20001", "2"), "36.50");
    const base::Json created = create(order("post_pay", "1", "30"));
    ASSERT_EQ(base::intValue(created, "ret"), 1);
    EXPECT_EQ(base::stringValue(created, "pay_money"), "30");
    // The create reply gives the balance before the payment: 100, not 70.
    EXPECT_EQ(base::stringValue(created, "currency_money"), "100");
    EXPECT_FALSE(wallet.hasBought("20001", "501")) << "created is not paid";

    EXPECT_EQ(base::intValue(pay(created), "ret"), 1);
    EXPECT_TRUE(wallet.hasBought("20001", "501"));
    EXPECT_FALSE(wallet.hasBought("20002", "501"));
    // 100 - 30 = 70 for the buyer, and the seller, loaded without a wallet, goes from nothing to
    // 30.
    EXPECT_EQ(balance("20001"), "70");
    EXPECT_EQ(balance("20002"), "30");

    // Two different guards: the paid order cannot be paid again, and a fresh order for the same
    // post is not created. The balance of 70 after both shows that neither took points.
    EXPECT_EQ(base::stringValue(pay(created), "msg"), "订单已支付");
    EXPECT_EQ(base::stringValue(create(order("post_pay", "1", "30")), "msg"), "您已购买过该帖子");
    EXPECT_EQ(balance("20001"), "70");

    // Money is counted in fen.
    const base::Json money = create(order("post_pay", "2", "12.25", "20002", "502"));
    // Post 502 is used because 501 now belongs to the buyer and would be refused before its price
    // mattered.
    ASSERT_EQ(base::intValue(money, "ret"), 1);
    // The refused attempt leaves the order open; payMoney settles the same order on the next line.
    EXPECT_EQ(base::intValue(pay(money), "ret"), 0) << "money needs the password";
    EXPECT_EQ(base::intValue(payMoney(money), "ret"), 1);
    // 36.50 - 12.25 = 24.25, or 3650 - 1225 = 2425 in fen.
    EXPECT_EQ(balance("20001", "2"), "24.25");
}

TEST_F(SampleWalletTest, ShortBalancesAndBadOrdersAreRefused)
{
    // 101 is one point more than the member holds. The order is refused at creation, and
    // "not_money" sets this refusal apart from a bad order; the reply also names the currency and
    // what is left in it.
    const base::Json shortOne = create(order("post_pay", "1", "101"));
    EXPECT_EQ(base::intValue(shortOne, "ret"), 0);
    EXPECT_EQ(base::intValue(shortOne, "not_money"), 1);
    EXPECT_EQ(base::stringValue(shortOne, "currency_type"), "1");
    EXPECT_EQ(base::stringValue(shortOne, "currency_money"), "100");
    EXPECT_EQ(base::stringValue(shortOne, "msg"), "积分不足");

    struct Case {
        const char* name;
        base::Json record;
        const char* msg;
    };
    // The amounts are read by currency: 5.5 is refused for points, while the buy test pays 12.25
    // in money. The price rows stay far below the balance, so a refusal there cannot come from
    // falling short.
    const Case cases[] = {
        {"unknown action", order("post_steal", "1", "5"), "订单信息有误"},
        {"unknown currency", order("post_pay", "3", "5"), "订单信息有误"},
        {"zero", order("post_pay", "1", "0"), "订单信息有误"},
        {"negative", order("post_reward", "1", "-5"), "订单信息有误"},
        {"not a number", order("post_pay", "2", "5元"), "订单信息有误"},
        {"fraction of a point", order("post_pay", "1", "5.5"), "订单信息有误"},
        {"no post", order("post_pay", "1", "5", "20002", ""), "订单信息有误"},
        {"oneself", order("post_reward", "1", "5", "20001"), "不能与自己交易"},
        {"nobody's post", order("post_pay", "1", "5", "nobody"), "用户不存在"},
        {"nobody's reward", order("post_reward", "2", "1.00", "99999999"), "用户不存在"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The reply must match the row's text, not just be a refusal, because a record could
        // otherwise be turned down for a reason the row does not mean to test.
        const base::Json reply = create(test.record);
        EXPECT_EQ(base::intValue(reply, "ret"), 0);
        EXPECT_EQ(base::stringValue(reply, "msg"), test.msg);
    }
    // This "data" was not made by enciphered, and the wallet answers with a parameter error, not
    // the bad-order text used for a record it can read.
    EXPECT_EQ(base::stringValue(
                  ask(walletRequest("transaction/create_order", {{"data", "bm90IGRlcw=="}}), "20001"), "msg"),
        "参数错误");
    EXPECT_EQ(base::stringValue(create(order("post_pay", "1", "5"), ""), "msg"), "请先登录");
    // None of the refused creations moved a point.
    EXPECT_EQ(balance("20001"), "100");
    // For an unknown path answer returns no reply at all, which differs from a reply with "ret" 0.
    EXPECT_FALSE(wallet.answer(walletRequest("user/other", {}), "20001"));
}

TEST_F(SampleWalletTest, APaymentMustMatchItsOrder)
{
    // This one order stays unpaid to the end of the test: the wrong member, the wrong sum, the
    // wrong action and finally a short balance are all tried on it.
    const base::Json created = create(order("post_pay", "1", "30"));
    EXPECT_EQ(base::stringValue(pay(created, "20003"), "msg"), "订单不存在") << "another member's order";
    EXPECT_EQ(base::stringValue(pay(created, "20001", "1"), "msg"), "订单信息有误");
    EXPECT_EQ(base::stringValue(pay(created, "20001", "30", "post_reward"), "msg"), "订单信息有误");

    // The balance spent on another order between creating and paying.
    const base::Json other = create(order("post_pay", "1", "80", "20002", "777"));
    // Creating an order reserves nothing: both orders were accepted while 100 points were there.
    // Paying 80 leaves 20, which no longer covers the 30 of the first, so the balance has to be
    // checked again at payment.
    EXPECT_EQ(base::intValue(pay(other), "ret"), 1);
    EXPECT_EQ(base::stringValue(pay(created), "msg"), "积分不足");
    EXPECT_EQ(balance("20001"), "20");
    EXPECT_EQ(balance("20002"), "80");
    EXPECT_FALSE(wallet.hasBought("20001", "501"));
}

// A payment with the password pays only when it is the member's; each payment leaves a line in both
// parties' details and one trade, and pays once.
TEST_F(SampleWalletTest, APasswordPaymentIsCheckedAndRecorded)
{
    // The check sees the paying member's id together with the password, so the right password
    // under another id would be turned down too.
    wallet.setPasswordCheck(
        [](const std::string& uid, const std::string& pwd) { return uid == "20001" && pwd == "velmora1"; });
    const base::Json created = create(order("post_pay", "2", "9.90", "20002", "900010"));
    ASSERT_EQ(base::intValue(created, "ret"), 1);
    // The order number and the sum stay the same from call to call; the password is the one thing
    // that varies.
    auto payWith = [&](const std::string& pwd) {
        return ask(enciphered("transaction/payment",
                       {{"order_sn", base::stringValue(created, "order_sn")}, {"money", "9.90"},
                           {"source", "0"}, {"pwd", pwd}, {"action", "post_pay"}}),
            "20001");
    };
    // A wrong password does not use up the order, which the next payWith settles.
    const base::Json refused = payWith("wrong");
    EXPECT_EQ(base::intValue(refused, "ret"), 0);
    EXPECT_EQ(base::stringValue(refused, "msg"), "支付密码错误");
    EXPECT_EQ(balance("20001", "2"), "36.50");
    EXPECT_EQ(base::intValue(payWith("velmora1"), "ret"), 1);
    // 36.50 - 9.90 = 26.60 for the payer; the seller receives the full 9.90.
    EXPECT_EQ(balance("20001", "2"), "26.60");
    EXPECT_EQ(balance("20002", "2"), "9.90");
    EXPECT_TRUE(wallet.hasBought("20001", "900010"));
    EXPECT_EQ(base::stringValue(payWith("velmora1"), "msg"), "订单已支付");
    EXPECT_EQ(balance("20001", "2"), "26.60") << "money moves once";

    // Behind the entries each member with a wallet starts with.
    const base::Json mine = wallet.detailsOf("20001");
    // 90 entries from loading plus this payment make 91. detailsOf puts the newest last, while the
    // currency_detailed_list page shows the newest first.
    ASSERT_EQ(mine.size(), 91u);
    // In these entries "order_from" is the string "1" for the one who paid and "2" for the one who
    // received.
    EXPECT_EQ(mine.back()["order_from"], "1");
    EXPECT_EQ(mine.back()["integral"], "9.90");
    EXPECT_EQ(mine.back()["order_sn"], created["order_sn"]);
    const base::Json theirs = wallet.detailsOf("20002");
    // 20002 was loaded without a wallet and so has no starting entries; the sale is the only line.
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0]["order_from"], "2");
    // The trade is found by the order number and exists once for both parties, unlike the entries,
    // which each of them has.
    const auto trade = wallet.trade(base::stringValue(created, "order_sn"));
    ASSERT_TRUE(trade);
    EXPECT_EQ((*trade)["money"], "9.90");
    EXPECT_EQ((*trade)["post_id"], "900010");
    EXPECT_EQ(wallet.detailsOf("20003").size(), 90u) << "a member outside the trade";
}

TEST_F(SampleWalletTest, AccountPagesListAccountsEntriesAndOrders)
{
    const base::Json accounts = ask(walletRequest("user/account_list", {}), "20001");
    ASSERT_EQ(accounts["list"].size(), 2u);
    // The type is a number in the account list but a string in the entry list checked further
    // down, so the two cannot be compared as they stand.
    EXPECT_EQ(accounts["list"][0]["currency_type"], 1);
    EXPECT_EQ(accounts["list"][0]["sum"], "100");
    EXPECT_EQ(accounts["list"][1]["currency_type"], 2);
    EXPECT_EQ(accounts["list"][1]["sum"], "36.50");
    // A member without a wallet gets an empty list, not two accounts at zero.
    EXPECT_TRUE(ask(walletRequest("user/account_list", {}), "20002")["list"].empty());

    // A payment's entry comes first; pages are twenty of one currency, newest first.
    const base::Json created = create(order("post_pay", "2", "9.90", "20002", "900010"));
    ASSERT_EQ(base::intValue(payMoney(created), "ret"), 1);
    // "index" is an offset in entries, not a page number. The 90 starting entries are 45 in each
    // currency and the payment makes 46 in money, so from 40 there are 6 left in money and 5 in
    // points.
    auto page = [&](const std::string& index, const std::string& type) {
        Request request = walletRequest("user/currency_detailed_list",
            {{"index", index}, {"size", "20"}, {"currency_type", type}, {"currency_id", "4"}});
        // The host sent here comes back in "detail_url", so the expected address below depends on
        // it.
        request.headers.emplace("Host", "h:1");
        return ask(request, "20001")["list"];
    };
    const base::Json first = page("0", "2");
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[0]["order_sn"], created["order_sn"]);
    EXPECT_EQ(first[0]["detail_url"], "http://h:1/site/app/10001/post/900010");
    // The first entry's own time starts the comparison. It is "not later than" and not "earlier
    // than", since entries may share a second.
    long long previous = std::stoll(base::stringValue(first[0], "create_time_i"));
    for (const auto& entry : first) {
        EXPECT_EQ(entry["currency_type"], "2");
        const long long time = std::stoll(base::stringValue(entry, "create_time_i"));
        EXPECT_LE(time, previous);
        previous = time;
    }
    // The seeded charge and its payment share their second.
    EXPECT_EQ(first[1]["create_time_i"], first[2]["create_time_i"]);
    // The two entries have equal times, so "order_from" is what tells the charge from the payment.
    EXPECT_NE(first[1]["order_from"], first[2]["order_from"]);
    EXPECT_EQ(page("40", "2").size(), 6u);
    EXPECT_EQ(page("40", "1").size(), 5u);
    // An offset past the last entry gives an empty list, not an error.
    EXPECT_TRUE(page("100", "1").empty());

    // The order as each party sees it; the notices' orders for anyone; others are "ret" 0.
    auto orderOf = [&](const std::string& orderSn, const std::string& uid) {
        // The same order is asked for under different member ids; what comes back depends on who
        // asks.
        Request request = walletRequest("order/order_detailed", {{"order_sn", orderSn}});
        request.headers.emplace("Host", "h:1");
        return ask(request, uid);
    };
    const std::string orderSn = base::stringValue(created, "order_sn");
    const base::Json paid = orderOf(orderSn, "20001");
    // Here "order_from" is a number, with 1 for the payer and 0 for the receiver. That is not the
    // "1" and "2" of the entries from detailsOf.
    EXPECT_EQ(paid["order_from"], 1);
    EXPECT_EQ(paid["pay_money"], "9.90");
    // The name and the chat address are those of the other party: the payer sees the seller, and
    // the seller sees the payer.
    EXPECT_EQ(paid["user_name"], "山间旅人");
    EXPECT_EQ(paid["person_url"], "http://h:1/site/app/10001/chat/20002/山间旅人");
    const base::Json received = orderOf(orderSn, "20002");
    EXPECT_EQ(received["order_from"], 0);
    EXPECT_EQ(received["user_name"], "林小溪");
    EXPECT_EQ(orderOf("T20261216001", "20003")["order_state"], 1);
    // 20004 is not among the loaded members, and the address ends at the id, without the name that
    // 20001's own order shows.
    EXPECT_EQ(orderOf("T20261215007", "20001")["person_url"], "http://h:1/site/app/10001/chat/20004");
    // A member who is neither payer nor receiver gets the same "ret" 0 as for an order number that
    // does not exist.
    EXPECT_EQ(base::intValue(orderOf(orderSn, "20003"), "ret"), 0);
    EXPECT_EQ(base::intValue(orderOf("nope", "20001"), "ret"), 0);
}

TEST_F(SampleWalletTest, RewardersAreListedNewestFirstAndCounted)
{
    // 20001 rewards twice, with 20003 between, so that the merging and the order of the list both
    // show in the reply.
    for (const char* payer : {"20001", "20003", "20001"}) {
        const base::Json created = create(order("post_reward", "1", "10"), payer);
        // The payment must repeat the action the order was created with; the default post_pay
        // would be refused here. The empty sum makes pay use the price from the reply.
        ASSERT_EQ(base::intValue(pay(created, payer, "", "post_reward"), "ret"), 1) << payer;
    }
    // The list is asked for without a member and still answered, so it does not need a login.
    const base::Json list
        = ask(walletRequest("reward/reward_list", {{"post_id", "501"}, {"uid", "20002"}}), "");
    EXPECT_EQ(base::intValue(list, "ret"), 1);
    // "count" counts rewards and the list counts people: three rewards, two rows. 20001 stands
    // first because of its second reward, the latest of the three.
    EXPECT_EQ(base::intValue(list, "count"), 3);
    ASSERT_EQ(list["list"].size(), 2u);
    EXPECT_EQ(base::stringValue(list["list"][0], "user_name"), "林小溪");
    EXPECT_EQ(base::stringValue(list["list"][0], "img_id"), "2");
    EXPECT_EQ(base::stringValue(list["list"][1], "uid"), "20003");
    EXPECT_FALSE(wallet.hasBought("20001", "501")) << "a reward buys nothing";
    // Three rewards of 10 points each, two from 20001 and one from 20003, all reach the author.
    EXPECT_EQ(balance("20002"), "30");

    const base::Json none = ask(walletRequest("reward/reward_list", {{"post_id", "9"}}), "");
    EXPECT_EQ(base::intValue(none, "count"), 0);
    EXPECT_TRUE(none["list"].empty());
}

// A web page's purchase as the shop records it: no post, the seller's id, the price in "money".
base::Json shopOrder(const std::string& action, const std::string& currency, const std::string& money)
{
    // The price goes into both "integral" and "money". The subject carries quotation marks, so
    // that the test shows them surviving the trip through the enciphered record and the reply.
    return {{"to_uid", "20002"}, {"app_kind", "tolvex_10001"}, {"currency_type", currency},
        {"integral", money}, {"post_id", "0"}, {"post_subject", "山茶 \"礼盒\""}, {"action", action},
        {"money", money}};
}

TEST_F(SampleWalletTest, ShopPurchasesAreCreatedPaidAndChargedOutsideTheBalance)
{
    // All three orders name post "0" for the same payer and still go through, so an earlier shop
    // purchase does not block the next one.
    for (const char* action : {"krv_pay", "integral_mall_pay", "sign_pay"}) {
        SCOPED_TRACE(action);
        const base::Json created = create(shopOrder(action, "1", "10"));
        ASSERT_EQ(base::intValue(created, "ret"), 1);
        // The payment that follows names the payer the create reply gave.
        EXPECT_EQ(base::stringValue(created, "uid"), "20001");
        // Unlike the record built by pay, this one has a "pwd" field, but it is empty; an order in
        // points is settled all the same.
        const base::Json paid = ask(enciphered("transaction/payment",
                                        {{"order_sn", base::stringValue(created, "order_sn")},
                                            {"money", base::stringValue(created, "pay_money")},
                                            {"source", "1"}, {"action", action}, {"pwd", ""}}),
            "20001");
        EXPECT_EQ(base::intValue(paid, "ret"), 1);
        EXPECT_EQ(base::stringValue(paid, "msg"), "支付成功");
    }
    // Three purchases of 10 points: 100 - 30 = 70 for the buyer, and the seller gets the 30.
    EXPECT_EQ(balance("20001"), "70");
    EXPECT_EQ(balance("20002"), "30");
    // 40.00 is more than the 36.50 held, so a shop order also falls short at creation, with the
    // same "not_money" mark as a post.
    const base::Json shortOne = create(shopOrder("krv_pay", "2", "40.00"));
    EXPECT_EQ(base::intValue(shortOne, "ret"), 0);
    EXPECT_EQ(base::intValue(shortOne, "not_money"), 1);

    // The pay order: kept unpaid, the balance untouched.
    base::Json record = shopOrder("krv_pay", "2", "9.99");
    // pay_order reads the amount due from "pay_money", which shopOrder does not set.
    record["pay_money"] = "9.99";
    const base::Json payOrder = ask(enciphered("transaction/pay_order", record), "20001");
    ASSERT_EQ(base::intValue(payOrder, "ret"), 1);
    EXPECT_FALSE(base::stringValue(payOrder, "order_sn").empty());
    EXPECT_EQ(base::stringValue(payOrder, "pay_money"), "9.99");
    EXPECT_NE(base::stringValue(payOrder, "order_detial").find("山茶 \"礼盒\""), std::string::npos);
    EXPECT_EQ(base::stringValue(payOrder, "currency_money"), "36.50");
    EXPECT_EQ(base::stringValue(payOrder, "currency_type"), "2");
    EXPECT_EQ(base::stringValue(payOrder, "currency_id"), "4");
    EXPECT_EQ(balance("20001", "2"), "36.50");

    // The record that was just accepted is used again with only "pay_money" changed, so the
    // refusal must come from that field. 9.999 fails for its third decimal.
    for (const char* garbage : {"", "9.999", "ten", "-10", "0"}) {
        SCOPED_TRACE(garbage);
        record["pay_money"] = garbage;
        EXPECT_EQ(base::stringValue(ask(enciphered("transaction/pay_order", record), "20001"), "msg"),
            "订单信息有误");
    }
}

// Charging a short balance: the App Store's receipts credit once per transaction and pay the pending
// order once; the Alipay service pays a charge order once, by its amount and signature.
TEST_F(SampleWalletTest, AChargeCreditsOncePerPurchaseAndPaysItsOrder)
{
    standin::SampleAppStore store;
    // The store and the wallet know nothing of each other; this callback joins them. It returns no
    // value for a receipt the store does not hold, and otherwise the transaction ids in it, by
    // which the wallet tells whether a purchase was already credited.
    wallet.setReceiptCheck([&](const std::string& receipt) -> std::optional<std::vector<std::string>> {
        auto held = store.purchases(receipt);
        if (!held)
            return std::nullopt;
        std::vector<std::string> ids;
        for (const auto& purchase : *held)
            ids.push_back(purchase.transactionId);
        return ids;
    });
    // Buying posts a form, while verifying posts a JSON body, so one helper takes both and each
    // call fills the one it needs.
    auto storeAsk = [&](const std::string& path, std::vector<std::pair<std::string, std::string>> form,
                        std::string body = {}) {
        Request request;
        request.method = "POST";
        request.path = "/appstore" + path;
        request.form = std::move(form);
        request.body = std::move(body);
        auto reply = store.answer(request);
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    };
    const std::string receipt = base::stringValue(
        storeAsk("/buy", {{"product_id", "com.brint.100018"}, {"transaction_id", "T1"}}), "receipt");
    ASSERT_FALSE(receipt.empty());
    // The store's receipt is encoded before it is sent, as the "receipt-data" field and the
    // wallet's "key" both expect.
    const std::string data = Base64::encode(receipt);
    const std::string body = base::Json{{"receipt-data", data}}.dump();
    // 21007 is the App Store's status for a sandbox receipt sent to the production address; the
    // same body then passes at the sandbox address. The unknown receipt gets 21002 instead.
    EXPECT_EQ(base::intValue(storeAsk("/verifyReceipt", {}, body), "status"), 21007);
    EXPECT_EQ(base::intValue(storeAsk("/sandbox/verifyReceipt", {}, body), "status"), 0);
    const std::string unknown = base::Json{{"receipt-data", Base64::encode("forged")}}.dump();
    EXPECT_EQ(base::intValue(storeAsk("/verifyReceipt", {}, unknown), "status"), 21002);

    // 100 points, a post of 150: 8 yuan buys 80 more and pays it.
    base::Json record = order("post_pay", "1", "8.00");
    record["pay_order_name"] = "消费通知";
    // In a charge order "money" is what is bought, 8.00, and "pay_money" is the price of the post,
    // 150 points. order() would otherwise mean 8.00 as the price.
    record["pay_money"] = "150.00";
    const base::Json charge = ask(enciphered("transaction/ios_pay_order", record), "20001");
    ASSERT_EQ(base::intValue(charge, "ret"), 1);
    // The reply turns the names round: its "pay_money" is the 8.00 to be charged, not the 150 sent
    // under that key.
    EXPECT_EQ(base::stringValue(charge, "pay_money"), "8.00");
    const auto handle = [&](const std::string& key) {
        Request request = enciphered("transaction/ios_handle_pay_order",
            {{"money", "8.00"}, {"action", "post_pay"}, {"order_sn", base::stringValue(charge, "order_sn")}});
        // The receipt travels beside the enciphered record as a form field of its own, not inside
        // it.
        request.form.emplace_back("key", key);
        return ask(request, "20001");
    };
    // The refused receipt leaves both the balance and the order as they were, so the real one can
    // still settle the same order.
    EXPECT_EQ(base::stringValue(handle(Base64::encode("forged")), "msg"), "购买凭证无效");
    EXPECT_EQ(balance("20001"), "100");
    EXPECT_EQ(base::intValue(handle(data), "ret"), 1);
    EXPECT_EQ(balance("20001"), "30") << "100 + 80 - 150";
    EXPECT_TRUE(wallet.hasBought("20001", "501"));
    // A repeat is answered with success but credits nothing: a second credit would show as 110
    // instead of 30.
    EXPECT_EQ(base::intValue(handle(data), "ret"), 1) << "told again: already credited";
    EXPECT_EQ(balance("20001"), "30");

    // The same transaction cannot credit another order.
    const base::Json other = ask(enciphered("transaction/ios_pay_order", record), "20001");
    // A new order number with the old receipt: it is the transaction T1 that is used up, so the
    // refusal does not depend on which order is named.
    Request again = enciphered("transaction/ios_handle_pay_order",
        {{"money", "8.00"}, {"action", "post_pay"}, {"order_sn", base::stringValue(other, "order_sn")}});
    again.form.emplace_back("key", data);
    EXPECT_EQ(base::stringValue(ask(again, "20001"), "msg"), "购买凭证已使用");

    // 40 points and 8 yuan (80) fall short of 150: the charge is credited all the same, the post is
    // not bought, and telling the wallet again finds the money arrived instead of refusing forever.
    const std::string shortReceipt = Base64::encode(base::stringValue(
        storeAsk("/buy", {{"product_id", "com.brint.100018"}, {"transaction_id", "T2"}}), "receipt"));
    // The same record now comes from 20003, who holds 40 points, and T2 is a purchase not yet
    // credited to anyone.
    const base::Json shortCharge = ask(enciphered("transaction/ios_pay_order", record), "20003");
    ASSERT_EQ(base::intValue(shortCharge, "ret"), 1);
    Request shortHandle = enciphered("transaction/ios_handle_pay_order",
        {{"money", "8.00"}, {"action", "post_pay"},
            {"order_sn", base::stringValue(shortCharge, "order_sn")}});
    shortHandle.form.emplace_back("key", shortReceipt);
    const base::Json refused = ask(shortHandle, "20003");
    // "ret" 0 does not mean here that nothing happened: the points have arrived and only the
    // payment failed, as the message says.
    EXPECT_EQ(base::intValue(refused, "ret"), 0);
    EXPECT_EQ(base::stringValue(refused, "msg"), "充值已到账,余额不足以支付订单");
    EXPECT_EQ(balance("20003"), "120") << "40 + 80, nothing paid";
    EXPECT_FALSE(wallet.hasBought("20003", "501"));
    // On the second call "ret" 1 says that the charge has arrived, not that the post was bought;
    // the post stays unbought.
    EXPECT_EQ(base::intValue(ask(shortHandle, "20003"), "ret"), 1) << "told again: already credited";
    EXPECT_EQ(balance("20003"), "120");

    // Alipay pays a money charge order once, for its own amount.
    base::Json money = order("post_reward", "2", "10.00");
    money["pay_order_name"] = "消费通知";
    // The charge is 10.00 and the reward it pays for is 3.40. Alipay must report the charge, so
    // 10.00 is the sum accepted below.
    money["pay_money"] = "3.40";
    const base::Json paid = ask(enciphered("transaction/pay_order", money), "20001");
    ASSERT_EQ(base::intValue(paid, "ret"), 1);
    const std::string number = base::stringValue(paid, "order_sn");
    EXPECT_EQ(wallet.alipayPaid(number, "0.01"), "金额不符");
    EXPECT_EQ(wallet.alipayPaid(number, "10.00"), "");
    EXPECT_EQ(balance("20001", "2"), "43.10") << "36.50 + 10 - 3.40";
    EXPECT_EQ(wallet.alipayPaid(number, "10.00"), "订单已支付");

    // An Alipay charge short of its payment is credited too; the payment stays unpaid.
    base::Json shortMoney = order("post_reward", "2", "1.00");
    // 20003 was loaded with no money, so after the charge of 1.00 there is far too little for the
    // 50.00.
    shortMoney["pay_order_name"] = "消费通知";
    shortMoney["pay_money"] = "50.00";
    // The author already has money from the reward paid above, so the sum is read here and
    // compared afterwards.
    const std::string authorBefore = balance("20002", "2");
    const base::Json shortPaid = ask(enciphered("transaction/pay_order", shortMoney), "20003");
    ASSERT_EQ(base::intValue(shortPaid, "ret"), 1);
    // A non-empty result does not always mean an uncredited charge: this text comes back although
    // the 1.00 is in the balance.
    EXPECT_EQ(
        wallet.alipayPaid(base::stringValue(shortPaid, "order_sn"), "1.00"), "充值已到账,余额不足以支付订单");
    EXPECT_EQ(balance("20003", "2"), "1.00");
    EXPECT_EQ(balance("20002", "2"), authorBefore) << "the author is paid nothing";
}

class SampleWalletServiceTest : public StandinTest { };

TEST_F(SampleWalletServiceTest, TheMemberIsTheOneOfTheSession)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    auto ask = [&](const std::string& form) {
        auto reply = client().Post("/wallet/user/account_info", form, "application/x-www-form-urlencoded");
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    };
    // Without "s_id" the service has no member to hand to the wallet, which then gives its login
    // reply.
    EXPECT_EQ(base::stringValue(ask("currency_type=1"), "msg"), "请先登录");
    // Registering a device is enough to get a session; its id is what ties the next request to a
    // member.
    auto registered = client().Post(
        "/10001?action=comm/get_udid_info", "udid=device-A", "application/x-www-form-urlencoded");
    ASSERT_TRUE(registered);
    const std::string session = base::stringValue(base::parseJson(registered->body).value(), "session_id");
    const base::Json account = ask("currency_type=1&s_id=" + session);
    EXPECT_EQ(base::intValue(account, "ret"), 1);
    EXPECT_EQ(base::stringValue(account, "sum"), "0") << "a new device has no balance";
}

// The spending paths over HTTP, as the client sends them: the member is the session's, and money
// leaves only after the member's own password. The exchange, the balance payment and the reward
// carry none themselves: the client checks it just before each.
TEST_F(SampleWalletServiceTest, SpendingNeedsTheSessionsMemberAndItsPassword)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    // Failed connections and unreadable bodies become a default Json, as in the tests above.
    auto post = [&](const std::string& target, httplib::Params form) {
        auto reply = client().Post(target, form);
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    };
    auto sessionOf = [&](const std::string& member) {
        return base::stringValue(
            post("/10001?action=comm/get_udid_session", {{"udid", member}, {"safe_md5", sampleSafe(member)}}),
            "session_id");
    };
    const std::string mine = sessionOf("20001");
    const std::string theirs = sessionOf("20002");
    // An empty session would be refused everywhere, and the refusals below would then pass without
    // testing the password at all.
    ASSERT_FALSE(mine.empty());
    ASSERT_FALSE(theirs.empty());
    // The call does more than report: a right password opens one spending for the session that
    // sent it, and a wrong one closes it again.
    auto checkPassword = [&](const std::string& session, const std::string& user, const std::string& pwd) {
        return base::intValue(post("/10001?action=c/verification_pwd&secret_key=sample",
                                  {{"s_id", session}, {"user", user}, {"pwd", pwd}}),
            "ret");
    };
    auto balance = [&](const std::string& session, const std::string& type) {
        return base::stringValue(
            post("/wallet/user/account_info", {{"s_id", session}, {"currency_type", type}}), "sum");
    };
    const std::string appKind = base::Bundle::main().infoString("app_kind");
    // Each exchange needs a new token. With a repeated one the wallet would answer the paid
    // exchange again with success, and the "one check, one spending" line would fail.
    int token = 0;
    // The session and the member id are separate arguments, so a test can send one member's
    // session with another member's id.
    auto deduct = [&](const std::string& session, const std::string& member) {
        return post("/wallet/plugIn/dedution",
            {{"s_id", session}, {"app_kind", appKind}, {"c_uid", member}, {"uid", member},
                {"vlToken", "vl-" + std::to_string(++token)}, {"currency_type", "1"}, {"integral", "10"}});
    };
    auto reward = [&](const std::string& session, const std::string& member) {
        return post("/wallet/reward/integral_reward",
            {{"s_id", session}, {"uid", member}, {"to_uid", "20003"}, {"integral", "10"}, {"post_id", "9"},
                {"currency_type", "1"}});
    };

    struct Case {
        const char* name;
        // Both ways of spending take the same two arguments, so one loop can put them through the
        // same steps.
        std::function<base::Json(const std::string&, const std::string&)> spend;
    };
    const Case spendings[] = {{"exchange", deduct}, {"reward", reward}};
    for (const Case& c : spendings) {
        SCOPED_TRACE(c.name);
        // Read afresh for each way of spending, since the first one has already taken 10 points
        // when the second begins.
        const std::string before = balance(mine, "1");
        // No password checked; a wrong one; one checked by another member's session; the right one
        // spent by another member's id; the right one checked by the member twice for one spending.
        EXPECT_EQ(base::intValue(c.spend(mine, "20001"), "ret"), 0) << "no password";
        EXPECT_EQ(checkPassword(mine, "20001", "wrong1"), 0);
        EXPECT_EQ(base::intValue(c.spend(mine, "20001"), "ret"), 0) << "a wrong password";
        // The password is right and the check succeeds, but it was sent in the other member's
        // session and so opens nothing for this one.
        EXPECT_EQ(checkPassword(theirs, "20001", "velmora1"), 1);
        EXPECT_EQ(base::intValue(c.spend(mine, "20001"), "ret"), 0) << "checked for another session";
        EXPECT_EQ(checkPassword(mine, "20001", "velmora1"), 1);
        // The wrong try withdraws the right one just before it, so the last check is the one that
        // counts.
        EXPECT_EQ(checkPassword(mine, "20001", "wrong1"), 0);
        EXPECT_EQ(base::intValue(c.spend(mine, "20001"), "ret"), 0) << "a wrong try after a right one";
        EXPECT_EQ(checkPassword(mine, "20001", "velmora1"), 1);
        EXPECT_EQ(base::intValue(c.spend(mine, "20002"), "ret"), 0) << "another member's id";
        EXPECT_EQ(balance(mine, "1"), before);
        // Checked once more so that the next line does not depend on whether the refused attempt
        // used up the previous check.
        EXPECT_EQ(checkPassword(mine, "20001", "velmora1"), 1);
        EXPECT_EQ(base::intValue(c.spend(mine, "20001"), "ret"), 1) << "the member, after the password";
        EXPECT_EQ(base::intValue(c.spend(mine, "20001"), "ret"), 0) << "one check, one spending";
        // Exactly 10 less, after one accepted spending among all the attempts.
        EXPECT_EQ(std::stoll(balance(mine, "1")), std::stoll(before) - 10);
    }

    // A money post: the payment carries the password.
    auto enciphered = [](const base::Json& record) {
        // This returns just the "data" text, because over HTTP it has to share a form with the
        // session id. Inside this test it hides the function of the same name, which builds a
        // whole request.
        auto fields = DesJsonField::parameters(record);
        return fields ? base::stringValue(*fields, "data") : std::string();
    };
    const base::Json created = post("/wallet/transaction/create_order",
        {{"s_id", mine}, {"data", enciphered(order("post_pay", "2", "9.90", "20002", "900010"))}});
    ASSERT_EQ(base::intValue(created, "ret"), 1);
    // The optional keeps two cases apart: without a value the record has no "pwd" field, and with
    // an empty one the field is there but blank.
    auto pay = [&](const std::string& session, std::optional<std::string> pwd) {
        base::Json record
            = {{"order_sn", base::stringValue(created, "order_sn")}, {"money", "9.90"}, {"source", "0"}};
        if (pwd)
            record["pwd"] = *pwd;
        record["action"] = "post_pay";
        return post("/wallet/transaction/payment", {{"s_id", session}, {"data", enciphered(record)}});
    };
    struct Payment {
        const char* name;
        std::string session;
        std::optional<std::string> pwd;
    };
    // The last two rows use the other member's session. There even a password that belongs to that
    // session does not help, since the order is not that member's.
    const Payment refused[] = {
        {"no password", mine, std::nullopt},
        {"an empty password", mine, ""},
        {"a wrong password", mine, "wrong1"},
        {"another member's session", theirs, "velmora1"},
        {"another member's password", theirs, "traveller2"},
    };
    for (const Payment& c : refused)
        EXPECT_EQ(base::intValue(pay(c.session, c.pwd), "ret"), 0) << c.name;
    // The full 36.50 shows that five refusals took nothing, and the payment on the next line shows
    // that they left the order open.
    EXPECT_EQ(balance(mine, "2"), "36.50");
    EXPECT_EQ(base::intValue(pay(mine, "velmora1"), "ret"), 1);
    EXPECT_EQ(balance(mine, "2"), "26.60");
    // A retry of the paid order, after a lost reply, hears so only with the password.
    EXPECT_EQ(base::stringValue(pay(mine, std::nullopt), "msg"), "支付密码错误");
    // The password is looked at before the state of the order. An order in points, as in the buy
    // test, tells that it is paid without one.
    EXPECT_EQ(base::stringValue(pay(mine, "velmora1"), "msg"), "订单已支付");
}

} // namespace
} // namespace velmora::test
