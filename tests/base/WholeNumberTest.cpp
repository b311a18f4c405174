#include "base/WholeNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Amounts, prices, ids, face codes and card numbers are read through this check: a sign, a point, a
// space or another script's digit is no digit, and the empty text passes (its callers say whether
// they need a digit).
TEST(OnlyDigitsTest, TakesAsciiDigitsAlone)
{
    struct Case {
        std::string text;
        bool digits;
    };
    const Case cases[] = {
        {"", true},
        {"0", true},
        {"0123456789", true},
        {"007", true},
        {"-1", false},
        {"+1", false},
        {"1.5", false},
        {" 1", false},
        {"1 ", false},
        {"12a", false},
        {"/", false}, // the byte before '0'
        {":", false}, // the byte after '9'
        {"\xef\xbc\x91", false}, // a full-width one
        {"\xd9\xa3", false}, // an Arabic-Indic three
        {std::string{'1', '\0', '2'}, false},
        {"\xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::onlyDigits(c.text), c.digits);
    }
}

// The whole-number reader keeps its own rule over the same check: one digit at least, after an
// optional '-'.
TEST(OnlyDigitsTest, WholeNumberTextNeedsADigitAfterItsSign)
{
    EXPECT_EQ(base::wholeNumberText("-12"), -12);
    EXPECT_EQ(base::wholeNumberText("007"), 7);
    for (const char* bad : {"", "-", "+1", "1-", "--1", " 1", "\xef\xbc\x91"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(base::wholeNumberText(bad), std::nullopt);
    }
}

} // namespace
