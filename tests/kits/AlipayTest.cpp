/*
 * Checks how the URL that ends a payment is read and how its result is delivered.
 * paymentResultFromURL turns the URL into a JSON object, which is empty when nothing in it can be
 * read. processOrderWithPaymentResult records the call and hands the same kind of object to the
 * call-back on a later turn of the main loop.
 */
#include "kits/Alipay.h"

#include "base/Text.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using kits::Alipay;
using AlipayTest = velmora::test::VelmoraTest;

std::string safepay(const std::string& json)
{
    // The JSON may hold & and =, which would split the query into pairs; encoded, it stays one
    // piece.
    return "velmora10001://safepay/?" + base::percentEncode(json);
}

TEST_F(AlipayTest, ReadsTheResultFromTheCallBack)
{
    // In the first row the object under memo is the result: it takes the place of its wrapper,
    // requestType is dropped and ResultStatus becomes resultStatus. A memo object without a status
    // is left where it is.
    const struct {
        const char* name;
        std::string url;
        base::Json expected;
    } cases[] = {
        {"the app's wrapped answer",
            safepay(
                R"({"memo":{"result":"out_trade_no=\"42\"&success=\"true\"","memo":"","ResultStatus":"9000"},"requestType":"safepay"})"),
            {{"resultStatus", "9000"}, {"memo", ""}, {"result", "out_trade_no=\"42\"&success=\"true\""}}},
        {"a plain JSON object", safepay(R"({"resultStatus":"6001","memo":"cancelled"})"),
            {{"resultStatus", "6001"}, {"memo", "cancelled"}}},
        {"key=value pairs", "velmora10001://safepay/?resultStatus=4000&memo=%E5%A4%B1%E8%B4%A5",
            {{"resultStatus", "4000"}, {"memo", "失败"}}},
        {"the result in the path",
            "velmora10001://safepay/" + base::percentEncode(R"({"resultStatus":"8000"})"),
            {{"resultStatus", "8000"}}},
        {"memo without a status stays as sent", safepay(R"({"memo":{"x":1}})"), {{"memo", {{"x", 1}}}}},
        {"broken JSON reads as nothing", safepay(R"({"resultStatus":"9000")"), base::Json::object()},
        {"bad escapes skip only their pair", "velmora10001://safepay/?a=%zz&resultStatus=9000&%=1",
            {{"resultStatus", "9000"}}},
        {"a JSON array is not a result", safepay("[1,2]"), base::Json::object()},
        {"empty query", "velmora10001://safepay/?", base::Json::object()},
        {"no query", "velmora10001://safepay", base::Json::object()},
        {"not a URL", "", base::Json::object()},
        {"invalid UTF-8", std::string("velmora10001://safepay/?m=%FF%FE&ok=1"), {{"ok", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Alipay::paymentResultFromURL(c.url), c.expected);
    }
}

TEST_F(AlipayTest, CallsBackOnTheMainLoopAndRecordsTheCall)
{
    std::optional<base::Json> result;
    const std::string url = "velmora10001://safepay/?resultStatus=9000";
    Alipay::shared().processOrderWithPaymentResult(url, [&](const base::Json& dic) { result = dic; });
    EXPECT_FALSE(result) << "the call-back waits for the main loop";
    loop().runOnce(0);
    // Stops the test when no result came, as the next line reads through the optional.
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["resultStatus"], "9000");

    // A broken hand-off still calls back, with an empty dictionary; no call-back at all is fine too.
    result.reset();
    Alipay::shared().processOrderWithPaymentResult(
        "velmora10001://safepay/?%", [&](const base::Json& dic) { result = dic; });
    // Without a call-back the call is still recorded, as one of the three counted below.
    Alipay::shared().processOrderWithPaymentResult(url, nullptr);
    loop().runOnce(0);
    // The result was emptied above, so a value here comes from the call with the broken URL.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->empty());

    auto calls = Alipay::shared().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "processOrderWithPaymentResult");
    // The URL is recorded just as it was passed in.
    EXPECT_EQ(calls[0].arguments[0], url);
}

} // namespace
