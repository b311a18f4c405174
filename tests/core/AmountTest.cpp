/*
 * Checks Money and Points, which keep an amount as a signed 64-bit count of units: hundredths of a
 * yuan for Money, whole points for Points. Three kinds of reading are covered: strict ones that
 * refuse what does not fit the unit, rounding ones for service values, and a lenient one for typed
 * text. Each gives an empty optional on failure, as does arithmetic that overflows. Writing is
 * checked at both ends of the range, and the last test compares reading and writing with the
 * output of a Python script.
 */
#include "core/util/Amount.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace velmora::test {
namespace {

// As money this is 92233720368547758.07.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
// One unit further from zero than kMax, so it has no positive counterpart. That is why the two
// ends need separate cases.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Strict reading: "12.5" is 12 * 100 + 50 = 1250. A JSON number is judged by its decimal digits,
// not by its binary value. In doubles 0.29 * 100 falls just below 29 and would truncate to 28, yet
// 29 is expected. 0.1 + 0.2 has a long tail of digits and is refused.
TEST(AmountTest, MoneyReadsPlainDecimalsExactly)
{
    struct Case {
        const char* name;
        base::Json value;
        // The expected count of hundredths, or nullopt where the value must be refused. Extra
        // digits are accepted only when they are zeros: "9.9000" is 990 but "1.005" is refused.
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
        {"number from 10^15 in exponent form", base::parseJson("1e15").value(), 100000000000000000},
        {"exponent form with a fraction", base::parseJson("291.5e+14").value(), 2915000000000000000},
        {"negative exponent", base::parseJson("-2.5E-1").value(), -25},
        {"largest text", "92233720368547758.07", kMax},
        {"lowest text", "-92233720368547758.08", kMin},
        // Refused, never rounded or guessed.
        {"three fraction digits", "1.005", std::nullopt},
        {"float with three digits", 0.125, std::nullopt},
        {"sum of floats", 0.1 + 0.2, std::nullopt},
        {"exponent text", "1e2", std::nullopt},
        {"exponent number with three fraction digits", base::parseJson("1.005e0").value(), std::nullopt},
        {"exponent number beyond 64 bits", base::parseJson("1e17").value(), std::nullopt},
        {"three fraction digits, all zeros", "1.000", 100},
        {"zeros past the second digit", "9.9000", 990},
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
        {"below 64 bits as text", "-92233720368547758.09", std::nullopt},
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
        // Compared first and fatally, so that an unexpected refusal is reported instead of being
        // dereferenced below.
        ASSERT_EQ(amount.has_value(), c.fen.has_value());
        if (c.fen) {
            EXPECT_EQ(amount->units(), *c.fen);
        }
    }
}

// The same strict reading with a unit of one: a fraction is accepted if it is all zeros, so
// "30.00" is 30 and "30.5" is refused. The full 64-bit range is usable here, hence 9.2e18 fits
// while 1e19 does not. "-0.0" becomes plain 0.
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
        {"30.000", 30},
        {"-0.0", 0},
        {base::parseJson("1e15").value(), 1000000000000000},
        {base::parseJson("291.5e+14").value(), 29150000000000000},
        {base::parseJson("9.2e18").value(), 9200000000000000000},
        {"9223372036854775807", kMax},
        {"-9223372036854775808", kMin},
        {kMin, kMin},
        {"30.001", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {base::parseJson("1e19").value(), std::nullopt},
    };
    for (const auto& c : cases) {
        // These cases have no name, so the JSON text identifies the one that failed.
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
    // The whole part of -5 hundredths is 0, which has no sign of its own. The minus must come from
    // the amount, or this would read as "0.05".
    EXPECT_EQ(Money::fromUnits(-5).text(), "-0.05");
    EXPECT_EQ(Money::fromUnits(-1200).text(), "-12.00");
    EXPECT_EQ(Money().text(), "0.00");
    EXPECT_EQ(Money::fromUnits(kMax).text(), "92233720368547758.07");
    // kMin cannot be negated in 64 bits, so writing a minus and then the negated value would
    // overflow here.
    EXPECT_EQ(Money::fromUnits(kMin).text(), "-92233720368547758.08");
    EXPECT_EQ(Points::fromUnits(12).text(), "12");
    // json() gives text, not a JSON number.
    EXPECT_EQ(Points::fromUnits(-12).json(), base::Json("-12"));
    // Both ends read back.
    for (int64_t units : {kMin, kMax}) {
        // Compares an optional with a plain amount: a refused parse is unequal and fails the check
        // without being dereferenced.
        EXPECT_EQ(Money::parse(Money::fromUnits(units).text()), Money::fromUnits(units));
        EXPECT_EQ(Points::parse(Points::fromUnits(units).text()), Points::fromUnits(units));
    }
}

// Typed text is read up to the first character that does not belong to a decimal, then rounded.
// "1e3" therefore means 1, giving 100 hundredths, though the strict reading refuses it. Leading
// blanks, a plus sign, ".5" and "12." are accepted too, but at least one digit is needed.
TEST(AmountTest, TypedTextReadsItsLeadingDecimal)
{
    struct Case {
        const char* typed;
        // Halves round away from zero: "1.005" is 101, "1.004" is 100 and "-2.345" is -235.
        std::optional<int64_t> fen;
        // Money can overflow where points do not: "92233720368547758.075" rounds to one unit past
        // kMax, but as points it is simply 92233720368547758.
        std::optional<int64_t> points;
    } cases[] = {
        {"12", 1200, 12}, {"12abc", 1200, 12}, {"1e3", 100, 1}, {"  9.90", 990, 10}, {"9.9", 990, 10},
        {"9.4", 940, 9}, {"1.005", 101, 1}, {"1.004", 100, 1}, {"0.125", 13, 0}, {".5", 50, 1},
        {"12.", 1200, 12}, {"+3", 300, 3}, {"-2.345", -235, -2}, {"0000000000000000000000012.5", 1250, 13},
        {"92233720368547758.07", kMax, 92233720368547758},
        {"92233720368547758.075", std::nullopt, 92233720368547758},
        {"9223372036854775808", std::nullopt, std::nullopt}, {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt}, {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt}, {".", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"\xef\xbc\x91\xef\xbc\x92", std::nullopt, std::nullopt}, // full-width "12"
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        const auto money = Money::typed(test.typed);
        // Unwraps to plain integers so that a refusal and a value are compared in one step, and a
        // mismatch prints numbers.
        EXPECT_EQ(money ? std::optional<int64_t>(money->units()) : std::nullopt, test.fen);
        const auto points = Points::typed(test.typed);
        EXPECT_EQ(points ? std::optional<int64_t>(points->units()) : std::nullopt, test.points);
    }
}

// Halves go away from zero on both sides: 250 shows as "3" and -250 as "-3", while -249 stays at
// "-2". Having 150 give "2" and 250 give "3" rules out rounding to the even neighbour.
TEST(AmountTest, RoundsHalfUpToWholeUnits)
{
    struct Case {
        int64_t fen;
        const char* whole;
        // Leaves the fraction out only when it is zero: 1000 is "10", but 1050 keeps both digits
        // as "10.50".
        const char* shortText;
    } cases[] = {
        {1000, "10", "10"},
        {1050, "11", "10.50"},
        {1049, "10", "10.49"},
        {150, "2", "1.50"},
        {250, "3", "2.50"},
        {-250, "-3", "-2.50"},
        {-249, "-2", "-2.49"},
        {0, "0", "0"},
        {kMax, "92233720368547758", "92233720368547758.07"},
        {kMin, "-92233720368547758", "-92233720368547758.08"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fen);
        EXPECT_EQ(Money::fromUnits(test.fen).wholeText(), test.whole);
        EXPECT_EQ(Money::fromUnits(test.fen).shortText(), test.shortText);
    }
    // A rate times a price is exact before it rounds: 0.50 yuan at 3 a yuan is 1.50, shown as 2.
    EXPECT_EQ(Money::fromUnits(50).times(3)->wholeText(), "2");
    // Points have no fraction, so there is nothing to round.
    EXPECT_EQ(Points::fromUnits(7).wholeText(), "7");
}

// plus, minus and times return optionals. An EXPECT_FALSE below means that no amount came back,
// not that the amount is zero.
TEST(AmountTest, ArithmeticIsExactAndOverflowChecked)
{
    const Money dime = *Money::parse("0.1");
    const Money fifth = *Money::parse("0.2");
    // The classic sum that doubles miss: 10 + 20 hundredths is exactly 30.
    EXPECT_EQ(dime.plus(fifth), Money::parse("0.30"));
    EXPECT_EQ(dime.minus(fifth)->text(), "-0.10");
    EXPECT_EQ(Money::parse("1.99")->times(3)->text(), "5.97");

    const Money top = Money::fromUnits(kMax);
    EXPECT_FALSE(top.plus(Money::fromUnits(1)));
    // -kMax is one above kMin, so taking away 2 passes the lower end by a single unit.
    EXPECT_FALSE(Money::fromUnits(-kMax).minus(Money::fromUnits(2)));
    EXPECT_FALSE(top.times(2));
    // Lands exactly on kMin, which must still be accepted; a check that is one unit too strict
    // would fail here.
    EXPECT_EQ(top.times(-1)->minus(Money::fromUnits(1)), Money::fromUnits(kMin));
    EXPECT_EQ(Money::fromUnits(kMin).plus(top), Money::fromUnits(-1));
    EXPECT_FALSE(Money::fromUnits(kMin).minus(Money::fromUnits(1)));
    // The result would be kMax + 1, the one negation that does not fit.
    EXPECT_FALSE(Money::fromUnits(kMin).times(-1));
    // A zero result is a present amount, distinct from the empty optional of an overflow.
    EXPECT_EQ(top.minus(top), Money());
}

TEST(AmountTest, ComparesBalanceWithPrice)
{
    const Money balance = *Money::fromJson(base::Json("9.99"));
    const Money price = *Money::fromJson(base::Json(10));
    // Compared as 999 and 1000 units although one came as text and the other as a number.
    // Comparing the texts would put "9.99" after "10".
    EXPECT_LT(balance, price);
    EXPECT_GE(*balance.plus(Money::fromUnits(1)), price);
    EXPECT_EQ(*Money::fromJson(base::Json(10)), *Money::parse("10.00"));
    // A minus in front of zero leaves no trace, while "-0.01" below stays negative even though its
    // whole part is zero.
    EXPECT_TRUE(Money::parse("-0")->isZero());
    EXPECT_TRUE(Money::parse("-0.01")->isNegative());
}

// Text that is no decimal, an absent key and a reply that is not an object all give an empty
// optional, so callers need no check of the reply first.
TEST(AmountTest, ReadsAReplyKey)
{
    const base::Json reply = {{"sum", "88.80"}, {"pay_money", 12.5}, {"msg", "ok"}};
    EXPECT_EQ(Money::fromJson(reply, "sum")->text(), "88.80");
    EXPECT_EQ(Money::fromJson(reply, "pay_money")->text(), "12.50");
    EXPECT_FALSE(Money::fromJson(reply, "msg"));
    EXPECT_FALSE(Money::fromJson(reply, "absent"));
    EXPECT_FALSE(Money::fromJson(base::Json::array({1}), "sum"));
}

// The tolerant reading for service values: extra digits round instead of causing a refusal, so
// "8.505" and the number 8.505 are both 851. The grammar is still the strict one, and ".505" or
// "+1.005" stay unread though typed text may start that way. A tiny value such as 1e-30 becomes 0,
// while 1e300 is out of range.
TEST(AmountTest, ServiceAmountsRoundHalfUpToTheUnit)
{
    struct Case {
        base::Json value;
        std::optional<int64_t> fen;
        // Rounded separately for each unit: "12.345" is 1235 hundredths but 12 points, and "12.5"
        // is 13 points.
        std::optional<int64_t> points;
    } cases[] = {
        {"8.505", 851, 9},
        {8.505, 851, 9},
        {"12.345", 1235, 12},
        {"5000.004", 500000, 5000},
        {"-2.345", -235, -2},
        {"0.0049", 0, 0},
        {"12.5", 1250, 13},
        {12, 1200, 12},
        {base::parseJson("1e-30").value(), 0, 0},
        // What is no decimal stays unread.
        {"1e2", std::nullopt, std::nullopt},
        {"+1.005", std::nullopt, std::nullopt},
        {" 1.005", std::nullopt, std::nullopt},
        {".505", std::nullopt, std::nullopt},
        {"1,005", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
        {true, std::nullopt, std::nullopt},
        {base::Json::array({1}), std::nullopt, std::nullopt},
        {1e300, std::nullopt, std::nullopt},
        {"92233720368547758.075", std::nullopt, 92233720368547758},
    };
    // Generic because Money and Points are different types; an empty amount stays empty.
    auto units
        = [](const auto& amount) { return amount ? std::optional<int64_t>(amount->units()) : std::nullopt; };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value.dump());
        EXPECT_EQ(units(Money::roundedFromJson(test.value)), test.fen);
        EXPECT_EQ(units(Points::roundedFromJson(test.value)), test.points);
    }
    const base::Json reply = {{"pay_money", 8.505}, {"sum", "oops"}};
    EXPECT_EQ(Money::roundedFromJson(reply, "pay_money")->text(), "8.51");
    // An unreadable value and an absent key give the same empty answer.
    EXPECT_FALSE(Money::roundedFromJson(reply, "sum"));
    EXPECT_FALSE(Money::roundedFromJson(reply, "absent"));
}

// Reading and writing against Python's decimal module: seeded random texts and JSON numbers in
// every notation, and both ends of 64 bits in each unit, read strictly and read rounding.
TEST(AmountTest, ReadsAndWritesAsPythonsDecimalDoes)
{
    // VELMORA_SOURCE_DIR has to be a string literal, since it is joined with its neighbours at
    // compile time. The test also needs python3 on the path.
    const std::string command = "python3 " VELMORA_SOURCE_DIR "/tests/core/amount_cases.py";
    // Success here means only that a shell was started. A missing interpreter or a failing script
    // shows up later, in the exit status.
    FILE* cases = popen(command.c_str(), "r");
    ASSERT_NE(cases, nullptr);
    std::string output;
    char buffer[4096];
    // Appends just the bytes each read returned, since the last block is usually shorter than the
    // buffer. Everything is read before pclose, so the script is not left blocked on a full pipe.
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, cases)) > 0;)
        output.append(buffer, read);
    const int status = pclose(cases);
    // pclose returns a wait status, so a normal exit has to be established before the exit code
    // means anything.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    // With no output the loop below would run zero times and the test would pass without comparing
    // anything.
    ASSERT_FALSE(output.empty());

    // A refused amount is written "-" to match the script's columns. No written amount looks like
    // that, since each contains a digit.
    auto shown = [](const auto& amount) { return amount ? amount->text() : std::string("-"); };
    for (size_t start = 0; start < output.size();) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        // Also handles a last line without a newline: substr has taken the rest of the text, and
        // the loop ends.
        start = end == std::string::npos ? output.size() : end + 1;
        std::vector<std::string> fields;
        // Splits on tabs and keeps empty fields, so that a blank column cannot shift those after
        // it.
        for (size_t at = 0;;) {
            const size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        // The columns are the JSON value, strict money, strict points, rounded money and rounded
        // points. The check is fatal because each index is used below.
        ASSERT_EQ(fields.size(), 5u) << line;
        const auto value = base::parseJson(fields[0]);
        ASSERT_TRUE(value) << line;
        EXPECT_EQ(shown(Money::fromJson(*value)), fields[1]) << line;
        EXPECT_EQ(shown(Points::fromJson(*value)), fields[2]) << line;
        EXPECT_EQ(shown(Money::roundedFromJson(*value)), fields[3]) << line;
        EXPECT_EQ(shown(Points::roundedFromJson(*value)), fields[4]) << line;
    }
}

} // namespace
} // namespace velmora::test
