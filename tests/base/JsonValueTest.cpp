/*
 * Pins down how loosely typed JSON values turn into C++ scalars and strings, and how text becomes
 * JSON and back. One table drives the int, long long, double, bool and string readers through both
 * call forms, a key looked up in an object and a value handed over directly, so the two cannot
 * drift apart. The remaining tests cover NaN and float range, lookups in values that are not
 * objects, fallbacks, whole-document parsing, nesting depth and invalid UTF-8 on output.
 */
#include "base/JsonValue.h"
#include "base/Json.h"

#include "support/VelmoraTest.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

using base::Json;

class JsonValueTest : public velmora::test::VelmoraTest { };

// One input with the result expected from each of five readers. When missing is set, the key is
// left out of the object and value is not used; the numbers then match those of a null, but the
// text is "(null)" instead of "<null>".
struct ReaderCase {
    const char* name;
    Json value;
    bool missing;
    int intValue;
    long long longLongValue;
    double doubleValue;
    bool boolValue;
    std::string stringValue;
};

TEST_F(JsonValueTest, ReadersFollowTheLenientRules)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Text reads as an integer up to the first character that is not a digit, so "1e3" gives 1
    // while its double is 1000. Results out of range clamp: 3000000000 becomes INT_MAX but fits
    // long long. The bool of a text does not follow its double: after spaces, a sign and zeros, a
    // digit from 1 to 9 or a leading y or t decides. Hence "1e-999" is true although its double is
    // 0, and ".5" is false although its double is not.
    const ReaderCase cases[] = {
        {"text number", "12", false, 12, 12, 12, true, "12"},
        {"number", 12, false, 12, 12, 12, true, "12"},
        {"leading zeros", "0012", false, 12, 12, 12, true, "0012"},
        {"number then letters", "3abc", false, 3, 3, 3, true, "3abc"},
        {"empty text", "", false, 0, 0, 0, false, ""},
        {"null", nullptr, false, 0, 0, 0, false, "<null>"},
        {"missing", nullptr, true, 0, 0, 0, false, "(null)"},
        {"float truncates", 12.7, false, 12, 12, 12.7, true, "12.7"},
        {"negative float truncates toward zero", -12.7, false, -12, -12, -12.7, true, "-12.7"},
        {"float text", "12.7", false, 12, 12, 12.7, true, "12.7"},
        {"exponent text", "1e3", false, 1, 1, 1000, true, "1e3"},
        {"true", true, false, 1, 1, 1, true, "1"},
        {"false", false, false, 0, 0, 0, false, "0"},
        {"text above long long", "9223372036854775808", false, INT_MAX, LLONG_MAX, 9223372036854775808.0,
            true, "9223372036854775808"},
        {"text below long long", "-9223372036854775809", false, INT_MIN, LLONG_MIN, -9223372036854775809.0,
            true, "-9223372036854775809"},
        {"long long minimum text", "-9223372036854775808", false, INT_MIN, LLONG_MIN, -9223372036854775808.0,
            true, "-9223372036854775808"},
        {"negative number", -5, false, -5, -5, -5, true, "-5"},
        {"negative text", "-7", false, -7, -7, -7, true, "-7"},
        {"leading spaces", " 42", false, 42, 42, 42, true, " 42"},
        {"white space and plus", "\t\n+8", false, 8, 8, 8, true, "\t\n+8"},
        {"sign without digits", "-", false, 0, 0, 0, false, "-"},
        {"unsigned above long long", Json(18446744073709551615ULL), false, INT_MAX, LLONG_MAX,
            18446744073709551615.0, true, "18446744073709551615"},
        {"above int", Json(3000000000LL), false, INT_MAX, 3000000000LL, 3e9, true, "3000000000"},
        {"below int", Json(-3000000000LL), false, INT_MIN, -3000000000LL, -3e9, true, "-3000000000"},
        {"huge float", 1e300, false, INT_MAX, LLONG_MAX, 1e300, true, "1e+300"},
        {"huge negative float", -1e300, false, INT_MIN, LLONG_MIN, -1e300, true, "-1e+300"},
        {"infinity", kInf, false, INT_MAX, LLONG_MAX, kInf, true, "inf"},
        {"text overflowing double", "1e999", false, 1, 1, kInf, true, "1e999"},
        {"text overflowing double negative", "-2e999", false, -2, -2, -kInf, true, "-2e999"},
        {"text underflowing double", "1e-999", false, 1, 1, 0, true, "1e-999"},
        {"many digits", "000000000000000000000000000001.5", false, 1, 1, 1.5, true,
            "000000000000000000000000000001.5"},
        {"fraction only", ".5", false, 0, 0, 0.5, false, ".5"},
        {"trailing point", "5.", false, 5, 5, 5, true, "5."},
        {"point and exponent", "1.e2", false, 1, 1, 100, true, "1.e2"},
        {"incomplete exponent", "2e+", false, 2, 2, 2, true, "2e+"},
        {"no hex", "0x1A", false, 0, 0, 0, false, "0x1A"},
        {"no inf text", "inf", false, 0, 0, 0, false, "inf"},
        {"words", "abc", false, 0, 0, 0, false, "abc"},
        {"no", "no", false, 0, 0, 0, false, "no"},
        {"YES", "YES", false, 0, 0, 0, true, "YES"},
        {"true text", "true", false, 0, 0, 0, true, "true"},
        {"false text", "false", false, 0, 0, 0, false, "false"},
        {"zero text", "0", false, 0, 0, 0, false, "0"},
        {"negative zero text", "-0", false, 0, 0, -0.0, false, "-0"},
        {"signed leading zeros", "+0012", false, 12, 12, 12, true, "+0012"},
        {"zeros then yes", " 00y", false, 0, 0, 0, true, " 00y"},
        {"array", Json::array({1, 2}), false, 0, 0, 0, false, "[1,2]"},
        {"object", Json{{"a", 1}}, false, 0, 0, 0, false, "{\"a\":1}"},
        {"simple float text", 12.5, false, 12, 12, 12.5, true, "12.5"},
        {"tenth", 0.1, false, 0, 0, 0.1, true, "0.1"},
        {"whole float", 3.0, false, 3, 3, 3, true, "3"},
        {"large whole float", 123456789012.0, false, INT_MAX, 123456789012LL, 123456789012.0, true,
            "123456789012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The object exists even for the missing row, so that row tests an absent key and not a
        // container of the wrong type.
        Json dict = Json::object();
        if (!c.missing)
            dict["k"] = c.value;
        EXPECT_EQ(base::intValue(dict, "k"), c.intValue);
        EXPECT_EQ(base::longLongValue(dict, "k"), c.longLongValue);
        EXPECT_EQ(base::doubleValue(dict, "k"), c.doubleValue);
        EXPECT_EQ(base::boolValue(dict, "k"), c.boolValue);
        EXPECT_EQ(base::stringValue(dict, "k"), c.stringValue);
        // The direct form has no way to express an absent key. The missing row holds a null, which
        // would read as "<null>" here and not as the expected "(null)".
        if (!c.missing) {
            EXPECT_EQ(base::intValue(c.value), c.intValue);
            EXPECT_EQ(base::longLongValue(c.value), c.longLongValue);
            EXPECT_EQ(base::doubleValue(c.value), c.doubleValue);
            EXPECT_EQ(base::boolValue(c.value), c.boolValue);
            EXPECT_EQ(base::stringValue(c.value), c.stringValue);
        }
    }
}

TEST_F(JsonValueTest, NotANumberAndFloatRangeAreDefined)
{
    // NaN has a test of its own because it never equals itself, so the table's EXPECT_EQ on
    // doubles could not pass for it.
    Json nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(base::intValue(nan), 0);
    EXPECT_EQ(base::longLongValue(nan), 0);
    EXPECT_TRUE(std::isnan(base::doubleValue(nan)));
    EXPECT_TRUE(std::isnan(base::floatValue(nan)));
    EXPECT_EQ(base::stringValue(nan), "nan");

    // 3.5 and 2.25 are exact in binary, so plain equality holds without a tolerance.
    EXPECT_EQ(base::floatValue(Json(3.5)), 3.5f);
    EXPECT_EQ(base::floatValue(Json("2.25abc")), 2.25f);
    // The largest float is about 3.4e38. Both 1e300 and the text "-1e39" lie beyond it and must
    // become infinities of the right sign.
    EXPECT_EQ(base::floatValue(Json(1e300)), std::numeric_limits<float>::infinity());
    EXPECT_EQ(base::floatValue(Json("-1e39")), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(base::floatValue(Json::object(), "k"), 0.0f);
}

TEST_F(JsonValueTest, KeysOfSomethingThatIsNotADictionaryReadAsMissing)
{
    Json dict = {{"a", 1}, {"n", nullptr}};
    EXPECT_NE(base::find(dict, "a"), nullptr);
    EXPECT_EQ(base::find(dict, "b"), nullptr);
    EXPECT_TRUE(base::has(dict, "a"));
    // A key that holds null counts as absent for has, just like "b", which is not there at all.
    EXPECT_FALSE(base::has(dict, "n"));
    EXPECT_FALSE(base::has(dict, "b"));

    // A keyed read must not depend on the container being an object. An array, a text, a null and
    // a number all answer as if the key were missing, so stringValue gives "(null)" even where the
    // container itself is null.
    for (const Json& notDict : {Json::array({1}), Json("a"), Json(nullptr), Json(5)}) {
        EXPECT_EQ(base::find(notDict, "a"), nullptr);
        EXPECT_FALSE(base::has(notDict, "a"));
        EXPECT_EQ(base::stringValue(notDict, "a"), "(null)");
        EXPECT_EQ(base::intValue(notDict, "a"), 0);
    }
}

TEST_F(JsonValueTest, StringOrReadsTextOnlyWhereAValueIs)
{
    // Only the null and the absent key give way to the fallback. Other values convert to text, so
    // 42 becomes "42" and true becomes "1".
    const Json dict = {{"text", "abc"}, {"empty", ""}, {"number", 42}, {"flag", true}, {"null", nullptr}};
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"text", "abc"},
        {"empty", ""}, // an empty text is a value, not an absence
        {"number", "42"},
        {"flag", "1"},
        {"null", "fallback"},
        {"missing", "fallback"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::stringOr(dict, c.key, "fallback"), c.expected) << c.key;
    // A container that is not an object takes the fallback as well.
    EXPECT_EQ(base::stringOr(Json::array({1}), "text", "fallback"), "fallback");
}

TEST_F(JsonValueTest, ParseJsonAcceptsOnlyWholeDocuments)
{
    // White space around the document is allowed; anything else after it is not, as the list of
    // bad inputs below shows.
    auto parsed = base::parseJson(" {\"b\":1,\"a\":[true,null,\"中\"]} \n");
    ASSERT_TRUE(parsed);
    // Keys keep the order the service sent them in.
    EXPECT_EQ(base::toJsonString(*parsed), "{\"b\":1,\"a\":[true,null,\"中\"]}");

    // "{}{}" and "[1] 2" start with a complete document and fail only for what follows it. The
    // quoted \xff fails because that byte cannot occur in UTF-8.
    for (const char* bad : {"", " ", "{} x", "{}{}", "[1,]", "{\"a\":}", "nul", "\"\xff\"", "[1] 2", "NaN"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base::parseJson(bad));
    }
    // A bare scalar is a document too. Comparing the optional with a Json also fails when it is
    // empty, so no separate check is needed.
    EXPECT_EQ(base::parseJson("42"), Json(42));
}

TEST_F(JsonValueTest, ParseJsonRefusesNestingNoReplyHas)
{
    std::string deep(100000, '[');
    // The brackets balance, so depth is the only ground for refusing this text.
    EXPECT_FALSE(base::parseJson(deep + std::string(100000, ']')));
    // Brackets inside strings do not count.
    std::string text = "[\"" + std::string(10000, '[') + "\"]";
    ASSERT_TRUE(base::parseJson(text));
    // With the case above, this places the limit at 100 levels or more but below 100000.
    std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(base::parseJson(fine));
}

TEST_F(JsonValueTest, SerialisingNeverThrows)
{
    // The literal is split after \xff because b is a hex digit and would otherwise become part of
    // the escape.
    Json value = {{"name",
                      std::string("a\xff"
                                  "b")},
        {"list", {1, 2}}};
    // The stray byte turns into U+FFFD, which is EF BF BD in UTF-8. The rest of the text and the
    // order of the keys stay as they were.
    EXPECT_EQ(base::toJsonString(value),
        "{\"name\":\"a\xEF\xBF\xBD"
        "b\",\"list\":[1,2]}");
    EXPECT_EQ(base::toPrettyJsonString(Json{{"a", {1}}}), "{\n  \"a\": [\n    1\n  ]\n}");
    // Reading a container as text serialises it, so the same replacement must happen on this path.
    EXPECT_EQ(base::stringValue(Json::array({std::string("\xc0")})), "[\"\xEF\xBF\xBD\"]");
}

} // namespace
