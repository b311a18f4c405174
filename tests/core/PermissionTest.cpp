/*
 * Feeds JSON values of many shapes to the permission reader and checks that its forms agree on
 * each. An integer, or text that is wholly an integer, gives a value when it fits an int; for the
 * rest `read` gives nothing and `valueOf` and `valueIn` fall back to `kNone`.
 */
#include "core/app/Permission.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(PermissionTest, OnlyAWholeNumberReadsAndEverythingElseIsNoRight)
{
    struct Case {
        const char* name;
        base::Json pm;
        std::optional<int> value;
    };
    // 0 is a value of its own, distinct from nothing. 0.0, false and "0abc" would become 0 under a
    // loose conversion, and so would 4294967296 (2^32) cut to 32 bits.
    const Case cases[] = {
        {"zero", 0, 0},
        {"text", "2", 2},
        {"negative text", "-1", -1},
        {"unsigned", base::Json(1u), 1},
        {"null", nullptr, std::nullopt},
        {"empty", "", std::nullopt},
        {"words", "创建者", std::nullopt},
        {"number then words", "0abc", std::nullopt},
        {"plus", "+1", std::nullopt},
        {"space", "1 ", std::nullopt},
        {"fraction", 0.0, std::nullopt},
        {"flag", false, std::nullopt},
        {"list", base::Json::array({0}), std::nullopt},
        {"past an int", 4294967296LL, std::nullopt},
        {"past an int below", -4294967296LL, std::nullopt},
        {"unsigned past an int", base::Json(18446744073709551615ULL), std::nullopt},
        {"text past an int", "2147483648", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(permission::read(c.pm), c.value);
        EXPECT_EQ(permission::valueOf(c.pm), c.value.value_or(permission::kNone));
        EXPECT_EQ(permission::valueIn({{"pm", c.pm}}), c.value.value_or(permission::kNone));
    }
    EXPECT_EQ(permission::valueIn({{"ret", 1}}), permission::kNone) << "a reply without pm";
    EXPECT_EQ(permission::valueIn(base::Json::array()), permission::kNone);
    EXPECT_EQ(permission::valueOfText("1"), 1);
    EXPECT_EQ(permission::valueOfText(""), permission::kNone);
}

} // namespace
