#include "core/util/Amount.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora::test {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(AmountTest, MoneyReadsPlainDecimalsExactly)
{
    struct Case {
        const char* name;
        base::Json value;
        std::optional<int64_t> fen;
    } cases[] = {
        {"whole text", "12", 1200},
        {"one fraction digit", "12.5", 1250},
        {"two fraction digits", "0.10", 10},
        {"negative", "-3.05", -305},
        {"leading zeros", "007.5", 750},
        {"integer number", 12, 1200},
        {"float number", 12.5, 1250},
        {"float the binary form cannot hold", 0.29, 29},
        {"float read from 1e2", base::parseJson("1e2").value(), 10000},
        {"largest text", "92233720368547758.07", kMax},
        // Refused, never rounded or guessed.
        {"three fraction digits", "1.005", std::nullopt},
        {"float with three digits", 0.125, std::nullopt},
        {"sum of floats", 0.1 + 0.2, std::nullopt},
        {"exponent text", "1e2", std::nullopt},
        {"empty", "", std::nullopt},
        {"sign only", "-", std::nullopt},
        {"plus sign", "+1", std::nullopt},
        {"blank around", " 1", std::nullopt},
        {"trailing blank", "1 ", std::nullopt},
        {"no whole part", ".5", std::nullopt},
        {"no fraction after point", "5.", std::nullopt},
        {"thousands separator", "1,000", std::nullopt},
        {"two points", "1.2.3", std::nullopt},
        {"hex", "0x10", std::nullopt},
        {"beyond 64 bits as text", "92233720368547758.08", std::nullopt},
        {"beyond 64 bits as number", 92233720368547759LL, std::nullopt},
        {"huge unsigned", std::numeric_limits<uint64_t>::max(), std::nullopt},
        {"huge float", 1e300, std::nullopt},
        {"null", nullptr, std::nullopt},
        {"bool", true, std::nullopt},
        {"object", base::Json::object(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto amount = Money::fromJson(c.value);
        ASSERT_EQ(amount.has_value(), c.fen.has_value());
        if (c.fen) {
            EXPECT_EQ(amount->units(), *c.fen);
        }
    }
}

TEST(AmountTest, PointsAreWhole)
{
    struct Case {
        base::Json value;
        std::optional<int64_t> points;
    } cases[] = {
        {"30", 30},
        {"30.00", 30},
        {30, 30},
        {30.0, 30},
        {"-2", -2},
        {"30.5", std::nullopt},
        {"0.01", std::nullopt},
        {30.5, std::nullopt},
        {"9223372036854775807", kMax},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const auto amount = Points::fromJson(c.value);
        ASSERT_EQ(amount.has_value(), c.points.has_value());
        if (c.points) {
            EXPECT_EQ(amount->units(), *c.points);
        }
    }
}

TEST(AmountTest, WritesWhatTheServiceReads)
{
    EXPECT_EQ(Money::fromUnits(1250).text(), "12.50");
    EXPECT_EQ(Money::fromUnits(5).text(), "0.05");
    EXPECT_EQ(Money::fromUnits(-5).text(), "-0.05");
    EXPECT_EQ(Money::fromUnits(-1200).text(), "-12.00");
    EXPECT_EQ(Money().text(), "0.00");
    EXPECT_EQ(Money::fromUnits(kMax).text(), "92233720368547758.07");
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<int64_t>::min()).text(), "-92233720368547758.08");
    EXPECT_EQ(Points::fromUnits(12).text(), "12");
    EXPECT_EQ(Points::fromUnits(-12).json(), base::Json("-12"));
}

TEST(AmountTest, ArithmeticIsExactAndOverflowChecked)
{
    const Money dime = *Money::parse("0.1");
    const Money fifth = *Money::parse("0.2");
    EXPECT_EQ(dime.plus(fifth), Money::parse("0.30"));
    EXPECT_EQ(dime.minus(fifth)->text(), "-0.10");
    EXPECT_EQ(Money::parse("1.99")->times(3)->text(), "5.97");

    const Money top = Money::fromUnits(kMax);
    EXPECT_FALSE(top.plus(Money::fromUnits(1)));
    EXPECT_FALSE(Money::fromUnits(-kMax).minus(Money::fromUnits(1)));
    EXPECT_FALSE(top.times(2));
    EXPECT_FALSE(top.times(-1)->minus(Money::fromUnits(1)));
    EXPECT_EQ(top.minus(top), Money());
}

TEST(AmountTest, ComparesBalanceWithPrice)
{
    const Money balance = *Money::fromJson(base::Json("9.99"));
    const Money price = *Money::fromJson(base::Json(10));
    EXPECT_LT(balance, price);
    EXPECT_GE(*balance.plus(Money::fromUnits(1)), price);
    EXPECT_EQ(*Money::fromJson(base::Json(10)), *Money::parse("10.00"));
    EXPECT_TRUE(Money::parse("-0")->isZero());
    EXPECT_TRUE(Money::parse("-0.01")->isNegative());
}

TEST(AmountTest, ReadsAReplyKey)
{
    const base::Json reply = {{"sum", "88.80"}, {"pay_money", 12.5}, {"msg", "ok"}};
    EXPECT_EQ(Money::fromJson(reply, "sum")->text(), "88.80");
    EXPECT_EQ(Money::fromJson(reply, "pay_money")->text(), "12.50");
    EXPECT_FALSE(Money::fromJson(reply, "msg"));
    EXPECT_FALSE(Money::fromJson(reply, "absent"));
    EXPECT_FALSE(Money::fromJson(base::Json::array({1}), "sum"));
}

} // namespace
} // namespace velmora::test
