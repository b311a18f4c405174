#include "base/SaturatingSum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace {

constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

// Sums hold at the bounds of the result's type, on the side of their true sign however far past the
// 64-bit range the values go on the way.
TEST(SaturatingSumTest, HoldsAtTheBoundsWithTheTrueSign)
{
    struct Case {
        std::initializer_list<long long> values;
        int32_t sum;
    };
    const Case cases[] = {
        {{}, 0},
        {{1, 2, -4}, -1},
        {{INT32_MAX, 1}, INT32_MAX},
        {{INT32_MIN, -1}, INT32_MIN},
        {{INT32_MAX, INT32_MAX, INT32_MIN}, INT32_MAX - 1},
        {{INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX - 1},
        {{kMax, kMax, kMin, kMin, kMin}, INT32_MIN},
        {{kMin, 5}, INT32_MIN},
        {{kMax, -5}, INT32_MAX},
        {{kMax, kMax, kMin, kMin}, -2},
        {{kMin, kMin, kMax, kMax, 3}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::saturatingSum(c.values), c.sum);
    EXPECT_EQ(base::saturatingSum<long long>({kMax - 1, 5}), kMax);
    EXPECT_EQ(base::saturatingSum<long long>({kMin, -1}), kMin);
    EXPECT_EQ(base::saturatingSum<long long>({kMax, kMin}), -1);
    EXPECT_EQ(base::saturatingSum<long long>({kMax, kMax, kMin}), kMax - 1);
    EXPECT_EQ(base::saturatingSum<long long>({kMin, kMin, kMax}), kMin);
}

} // namespace
