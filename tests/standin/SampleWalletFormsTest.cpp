/*
 * Drives a SampleWallet in process through its plain form posts: exchanges against a token,
 * rewards to another member, and charge orders settled by alipayPaid. Requests go through ask,
 * which builds the POST, hands the wallet the paying member's id beside it and parses the reply;
 * balance and deduct are built on it. The wallet keeps its state for the length of a test, so the
 * expected sums depend on the order of the lines above them.
 */
#include "StandinTestSupport.h"

#include "standin/SampleWallet.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

namespace velmora::test {
namespace {

using standin::Request;

// The wallet's form-page paths, as the client posts them.
class SampleWalletFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sums expected below follow from this seed: 500 points and 36.50 in money for 20001,
        // 10 points for 20002.
        wallet.load(base::parseJson(R"({"members": [
            {"phone_uid": "20001", "wallet": {"points": 500, "money": "36.50"}},
            {"phone_uid": "20002", "wallet": {"points": 10}}]})")
                        .value());
        // The member checked the password just before each spending, as the form pages do.
        wallet.setPasswordChecked([](const std::string&) { return true; });
    }
    // A path the wallet does not answer and a body that does not parse both come back as a default
    // Json, so a test sees them as absent fields, not as a crash.
    base::Json ask(const std::string& path, std::vector<std::pair<std::string, std::string>> form,
        const std::string& uid = "20001")
    {
        Request request;
        request.method = "POST";
        request.path = "/wallet/" + path;
        request.form = std::move(form);
        auto reply = wallet.answer(request, uid);
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    }
    std::string balance(const std::string& uid, const std::string& type)
    {
        return base::stringValue(ask("user/account_info", {{"currency_type", type}}, uid), "sum");
    }
    base::Json deduct(const std::string& token, const std::string& type, const std::string& integral,
        const std::string& member = "20001", std::string kind = "")
    {
        // An empty kind stands for this app's own, which lets the refusal table leave the column
        // blank. An empty app_kind therefore cannot be posted through this helper.
        if (kind.empty())
            kind = base::Bundle::main().infoString("app_kind");
        return ask("plugIn/dedution",
            {{"vlToken", token}, {"currency_type", type}, {"integral", integral}, {"c_uid", member},
                {"app_kind", kind}});
    }

    standin::SampleWallet wallet;
};

TEST_F(SampleWalletFormsTest, AnOrderIsDeductedOncePerTokenFromItsCurrency)
{
    EXPECT_EQ(deduct("t1", "1", "120"), (base::Json{{"ret", 1}, {"msg", "兑换成功"}}));
    EXPECT_EQ(deduct("t1", "1", "120"), (base::Json{{"ret", 1}, {"msg", "兑换成功"}})) << "a replay answers again";
    // 500 - 120 = 380: the second t1 got the same success reply but took nothing.
    EXPECT_EQ(balance("20001", "1"), "380");
    // Currency 2 is money, read with two decimals, and its success text differs from that for
    // points: 36.50 - 12.50 = 24.00.
    EXPECT_EQ(base::stringValue(deduct("t2", "2", "12.50"), "msg"), "支付成功");
    EXPECT_EQ(balance("20001", "2"), "24.00");

    struct Case {
        std::string name, token, type, integral, member, kind, msg;
    };
    // The rows start from 380 points and 24.00, so 381 and 24.01 are each short by the smallest
    // unit. The tokens that are given are all new, since a token already paid would answer with
    // success again.
    const Case refused[] = {
        {"short points", "t3", "1", "381", "20001", "", "积分不足"},
        {"short money", "t4", "2", "24.01", "20001", "", "余额不足"},
        {"another member", "t5", "1", "1", "20002", "", "应用标识或用户标识不对等"},
        {"another app", "t6", "1", "1", "20001", "tolvex_1", "应用标识或用户标识不对等"},
        {"no token", "", "1", "1", "20001", "", "参数错误"},
        {"a price that does not read", "t7", "1", "1.5", "20001", "", "订单信息有误"},
        {"nothing to pay", "t8", "2", "0", "20001", "", "订单信息有误"},
    };
    for (const Case& c : refused) {
        const base::Json reply = deduct(c.token, c.type, c.integral, c.member, c.kind);
        EXPECT_EQ(base::intValue(reply, "ret"), 0) << c.name;
        EXPECT_EQ(base::stringValue(reply, "msg"), c.msg) << c.name;
    }
    // A refused token may be tried again.
    EXPECT_EQ(base::intValue(deduct("t3", "1", "380"), "ret"), 1);
    // 380 - 380 = 0 also shows that no refused row took points; had one done so, the retry of t3
    // would have fallen short.
    EXPECT_EQ(balance("20001", "1"), "0");
    // With no member the login reply comes first, although this form also lacks the currency, the
    // price and the ids.
    EXPECT_EQ(base::stringValue(ask("plugIn/dedution", {{"vlToken", "t9"}}, ""), "msg"), "请先登录");
}

TEST_F(SampleWalletFormsTest, ARewardMovesPointsToTheAuthor)
{
    const base::Json reply = ask("reward/integral_reward",
        {{"uid", "20001"}, {"to_uid", "20002"}, {"integral", "20"}, {"post_id", "9"}});
    // The whole object is compared, so an added field or a number in place of the strings "1" and
    // "2" fails here.
    EXPECT_EQ(reply, (base::Json{{"ret", 1}, {"msg", "打赏成功"}, {"point", "1"}, {"exp", "2"}}));
    EXPECT_EQ(balance("20001", "1"), "480");
    EXPECT_EQ(balance("20002", "1"), "30");
    // The first row spells out std::tuple to give the list its element type; the braced rows
    // convert to it. After the reward of 20 the payer holds 480, so 481 is one too many.
    for (const auto& [to, integral, msg] :
        {std::tuple{"20001", "5", "不能打赏自己"}, {"20002", "481", "积分不足"},
            {"20002", "-1", "打赏信息有误"}, {"", "5", "打赏信息有误"}, {"99999999", "5", "用户不存在"}})
        EXPECT_EQ(base::stringValue(ask("reward/integral_reward",
                                        {{"uid", "20001"}, {"to_uid", to}, {"integral", integral}}),
                      "msg"),
            msg)
            << to << " " << integral;
    EXPECT_EQ(balance("20001", "1"), "480");
}

TEST_F(SampleWalletFormsTest, AChargeOrderIsCreditedOnceWhenAlipayPaysIt)
{
    // The rate read here explains the order below: 10.00 at 10 points each makes 100 points.
    EXPECT_EQ(base::stringValue(ask("manager/get_currency", {{"currency_id", "3"}}), "rate"), "10");
    EXPECT_EQ(base::stringValue(ask("manager/get_currency", {{"currency_id", "4"}}), "currency_type"), "2");
    EXPECT_EQ(base::intValue(ask("manager/get_currency", {{"currency_id", "99"}}), "ret"), 0);

    const base::Json points
        = ask("order/recharge", {{"pay_money", "10.00"}, {"currency_id", "3"}, {"currency_type", "1"}, {"integral", "100"}});
    ASSERT_EQ(base::intValue(points, "ret"), 1);
    EXPECT_EQ(base::stringValue(points, "pay_money"), "10.00");
    // The reply carries the same text under both spellings of the key.
    EXPECT_EQ(base::stringValue(points, "order_detail"), base::stringValue(points, "order_detial"));
    const std::string sn = base::stringValue(points, "order_sn");
    // alipayPaid returns the reason for a refusal and an empty string for success. The wrong
    // amount leaves the order open, so the right one can still settle it.
    EXPECT_EQ(wallet.alipayPaid(sn, "9.99"), "金额不符");
    EXPECT_EQ(wallet.alipayPaid(sn, "10.00"), "");
    EXPECT_EQ(wallet.alipayPaid(sn, "10.00"), "订单已支付");
    // 500 + 100 = 600: the third call credited nothing.
    EXPECT_EQ(balance("20001", "1"), "600");

    const base::Json money = ask("order/recharge", {{"pay_money", "12.00"}, {"currency_type", "2"}, {"integral", "12.00"},
                                                       {"order_name", "溪畔小铺订单"}});
    EXPECT_EQ(base::stringValue(money, "order_name"), "溪畔小铺订单");
    EXPECT_EQ(wallet.alipayPaid(base::stringValue(money, "order_sn"), "12.00"), "");
    // 36.50 + 12.00 = 48.50; a money charge is credited at its own amount, with no currency_id
    // posted.
    EXPECT_EQ(balance("20001", "2"), "48.50");

    // Points that do not match the price at the rate, and prices that do not read.
    for (const auto& [pay, type, integral] : {std::tuple{"10.00", "1", "99"}, {"0", "2", "0"}, {"abc", "2", "1"},
             {"10.00", "3", "100"}})
        EXPECT_EQ(base::stringValue(ask("order/recharge", {{"pay_money", pay}, {"currency_type", type},
                                                              {"integral", integral}}),
                      "msg"),
            "订单信息有误")
            << pay << " " << type << " " << integral;
}

} // namespace
} // namespace velmora::test
