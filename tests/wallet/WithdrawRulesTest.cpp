/*
 * Checks the rules around withdrawing money without calling the service: how a typed amount is
 * rounded and judged, how the SMS countdown steps, how records and timelines are read, which row
 * shows a halo, and what a request or log line contains. Literal text or JSON goes into a function
 * and the result is compared, mostly row by row from a table. Two pieces of state lie outside the
 * functions: the language, which the countdown fixture sets, and the secret keys, which the last
 * test sets and clears itself.
 */
#include "wallet/withdraw/TRMDepositDetailViewController.h"
#include "wallet/withdraw/WithdrawRecords.h"
#include "wallet/withdraw/WithdrawRequests.h"

#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "base/Log.h"
#include "core/net/ApiUrl.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

namespace {

// The verdict follows the amount rounded to two decimals: 100.001 becomes 100.00 and passes a
// balance of 100.00, while 100.005 becomes 100.01 and exceeds it. An amount that rounds away, such
// as 0.004, is Zero.
TEST(WithdrawAmountTest, TheFormChecksAndRewritesExactly)
{
    using withdrawamount::Verdict;
    struct Case {
        const char* typed;
        const char* balance;
        Verdict verdict;
        const char* shown; // the field after the check
    } const cases[] = {
        {"100", "100.00", Verdict::Passes, "100.00"},
        {"100.001", "100.00", Verdict::Passes, "100.00"},
        {"100.005", "100.00", Verdict::OverBalance, "100.01"},
        {"100.01", "100.00", Verdict::OverBalance, "100.01"},
        {"abc", "100.00", Verdict::Zero, "0.00"},
        // Typed amounts are digits with at most one point; anything else reads as nothing.
        {"12abc", "100.00", Verdict::Zero, "0.00"},
        {"1e3", "2000.00", Verdict::Zero, "0.00"},
        {"+5", "100.00", Verdict::Zero, "0.00"},
        {" 5", "100.00", Verdict::Zero, "0.00"},
        {"1.2.3", "100.00", Verdict::Zero, "0.00"},
        {".5", "100.00", Verdict::Passes, "0.50"},
        {"", "100.00", Verdict::Empty, ""},
        {"0.004", "100.00", Verdict::Zero, "0.00"},
        {"-3", "100.00", Verdict::Zero, "0.00"},
        // A float loses the fen here; the check does not.
        {"16777217.02", "16777217.01", Verdict::OverBalance, "16777217.02"},
        {"16777217.01", "16777217.01", Verdict::Passes, "16777217.01"},
        // A balance that reads as nothing allows nothing.
        {"1", "", Verdict::OverBalance, "1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " against " + c.balance);
        EXPECT_EQ(withdrawamount::check(c.typed, c.balance), c.verdict);
        // The Empty row skips the rewrite, so its shown text is not compared.
        if (c.verdict != Verdict::Empty) {
            EXPECT_EQ(withdrawamount::rewrite(c.typed), c.shown);
        }
    }
    EXPECT_TRUE(withdrawamount::exceeds("100.01", "100.00"));
    // Amounts compare by value, not as text, and an amount equal to the balance is allowed.
    EXPECT_FALSE(withdrawamount::exceeds("100.00", "100"));
}

class SmsCountdownTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // The expected titles are Chinese, so the language is fixed before the test body runs.
        QLLocalizable::initUserLanguageToChinese();
    }
};

TEST_F(SmsCountdownTest, TheCountLivesInTheTitle)
{
    // From the first title down to 1 second, then the end.
    std::string title = smscountdown::kFirstTitle;
    std::vector<std::string> shown;
    while (std::optional<std::string> next = smscountdown::next(title)) {
        shown.push_back(*next);
        title = *next;
        // Ends the test if the count never runs out.
        ASSERT_LT(shown.size(), 100u);
    }
    // Titles from 58 down to 1 make 58 steps, so the first title counts as 59, and a title at 1
    // has no successor. The size is asserted first because front and back need a filled vector.
    ASSERT_EQ(shown.size(), 58u);
    EXPECT_EQ(shown.front(), "已发送(58s)");
    EXPECT_EQ(shown.back(), "已发送(1s)");
    // A title without digits counts from 60; the last run of digits counts.
    EXPECT_EQ(smscountdown::next("获取验证码"), "已发送(59s)");
    EXPECT_EQ(smscountdown::next("重新获取验证码"), "已发送(59s)");
    EXPECT_EQ(smscountdown::next("第2次(30s)"), "已发送(29s)");
    // This number is too large for a 64-bit integer. A next title must still come back; which
    // count it shows is left open.
    EXPECT_EQ(smscountdown::next("已发送(99999999999999999999999s)").has_value(), true);
    // In English the count is read from the English title alike.
    QLLocalizable::setUserlanguage("en");
    EXPECT_EQ(smscountdown::next("Sent (30s)"), "Sent (29s)");
}

TEST(WithdrawRecordReadingTest, RecordsAndStepsReadWhatTheServiceSends)
{
    // Types are mixed on purpose: numbers become text (300 gives "300"), the text "2" becomes the
    // number 2, null and a missing key both become empty text, and the unknown key is ignored.
    const TRMDepositRecord record = TRMDepositRecord::modelWithDic(base::Json::parse(
        R"({"uid":20009,"alipay":"13500000009","status":"2","create_time":"2026-12-12 09:10","draw_id":88124,
            "draw_money":300,"estimate_time":null,"extra":[1]})"));
    EXPECT_EQ(record.uid, "20009");
    EXPECT_EQ(record.status, 2);
    EXPECT_EQ(record.draw_id, "88124");
    EXPECT_EQ(record.draw_money, "300");
    EXPECT_EQ(record.estimate_time, "");
    EXPECT_EQ(record.reason, "");

    struct Money {
        const char* drawMoney;
        const char* shown;
    } const amounts[]
        = {{"100", "¥ 100.00"}, {"", "¥ 0.00"}, {"abc", "¥ 0.00"}, {"12.345", "¥ 12.35"}, {"0.1", "¥ 0.10"}};
    for (const Money& m : amounts)
        EXPECT_EQ(TRMDepositRecord::moneyText(m.drawMoney), m.shown) << m.drawMoney;

    // The leading number decides: below 8, or no version at all, gives 123, and from 8 on 117. The
    // row 10.3 would fail if versions were compared as text, where "10.3" sorts before "8".
    struct Version {
        const char* version;
        double height;
    } const versions[] = {{"7.1", 123}, {"8.0", 117}, {"10.3", 117}, {"7.10.9", 123}, {"", 123}, {"8", 117}};
    for (const Version& v : versions)
        EXPECT_EQ(TRMDepositRecord::cellHeight(v.version), v.height) << v.version;

    const WithdrawDetail detail = WithdrawDetail::modelWithDic(base::Json::parse(
        R"({"ret":1,"draw_money":"88.00","alipay":"a@b.cn","state":"1",
            "audit_list":[{"title":"出纳","status":1,"order_sn":"ALI1"},7,{"title":"到账","time":12}]})"));
    // Skipping the bare 7 moves the later step up to index 1. The count must hold before the steps
    // are indexed.
    ASSERT_EQ(detail.steps.size(), 2u) << "a step that is no object is skipped";
    EXPECT_EQ(detail.steps[0].order_sn, "ALI1");
    EXPECT_EQ(detail.steps[1].time, "12");
    EXPECT_EQ(detail.steps[1].status, 0);
    EXPECT_EQ(detail.state, 1);
    // A list that arrives as an object gives no steps, even though it has a member.
    EXPECT_TRUE(WithdrawDetail::modelWithDic(base::Json::parse(R"({"audit_list":{"a":1}})")).steps.empty());
}

TEST(WithdrawHaloTest, TheHaloFollowsTheLastTwoSteps)
{
    // Builds a timeline in which only the status differs from step to step.
    auto steps = [](std::vector<long long> statuses) {
        std::vector<TRMTimeLineModel> out;
        for (long long status : statuses)
            out.push_back({"步骤", "", status, "", ""});
        return out;
    };
    // With a last status of 0 the halo sits on the row before it, so 1,1,1,1,0 lights row 3 alone;
    // with 1 or 2 it sits on the last row. A single step of 0 has no row before it and shows none.
    struct Case {
        std::vector<long long> statuses;
        std::vector<bool> halos;
    } const cases[] = {
        {{1}, {true}},
        {{2}, {true}},
        {{0}, {false}},
        {{1, 0}, {true, false}},
        {{0, 0}, {true, false}},
        {{1, 2}, {false, true}},
        {{1, 1}, {false, true}},
        // Any other last status: both keep the halo a new cell shows.
        {{1, 7}, {true, true}},
        {{1, 1, 1, 1, 0}, {false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        const auto timeline = steps(c.statuses);
        for (size_t row = 0; row < c.halos.size(); ++row)
            // A new cell shows the halo where the rule leaves it open.
            EXPECT_EQ(TRMDepositDetailViewController::halo(timeline, static_cast<long>(row)).value_or(true),
                c.halos[row])
                << "row " << row << " of " << c.statuses.size();
    }
}

TEST(WithdrawRequestsTest, RecordsKeepTheirKeyOrderAndSecretsStayOutOfLogs)
{
    // Read from a record so that the expected text does not depend on its value.
    const std::string appKind
        = withdrawactions::withdrawalRecord("", "", "", "", "")["app_kind"].get<std::string>();
    const std::string expected
        = R"({"code":"123456","phone":"13500000009","withdraw_money":"100.00",)"
          R"("currency_id":"4","currency_type":"2","order_name":"用户提现","app_kind":")"
        + appKind + "\"}";
    EXPECT_EQ(
        withdrawactions::withdrawalRecord("123456", "13500000009", "100.00", "4", "2").dump(), expected);
    // The text "(null)" and blanks pass through unchanged. The x delimiter is needed because the
    // text itself contains a parenthesis followed by a quote, which would end a plain raw string.
    // The 46 characters stop just inside the next key.
    EXPECT_EQ(withdrawactions::alipayRecord("(null)", "1", "  ").dump().substr(0, 46),
        R"x({"code":"(null)","phone":"1","alipay":"  ","ap)x");

    base::setSecretKeys(ApiUrl::secretKeys());
    const std::string line
        = base::redact("GET sms/send_c_sms?phone=13500000009&s_secret_key=sms-sample-secret-23chr"
                       "&type=code {\"code\":\"123456\"}");
    EXPECT_EQ(line.find("sms-sample-secret-23chr"), std::string::npos) << line;
    EXPECT_EQ(line.find("123456"), std::string::npos) << line;
    // Clears the keys for later tests. The checks above are EXPECT, so this line is reached even
    // when one of them fails.
    base::setSecretKeys({});
}

} // namespace
