#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace base {

// The sum of counts, held at the bounds of Int instead of wrapping (a signed overflow is undefined,
// and a wrapped count of unread items turns negative). The sum is kept exact on 128 bits, so however
// the values come it ends on the side of its true sign.
template <typename Int = int32_t> Int saturatingSum(std::initializer_list<long long> values)
{
    static_assert(std::is_signed_v<Int> && sizeof(Int) <= sizeof(long long));
    // The sum is high × 2^64 + low.
    uint64_t low = 0;
    long long high = 0;
    for (const long long value : values) {
        const uint64_t before = low;
        low += static_cast<uint64_t>(value);
        high += (low < before ? 1 : 0) - (value < 0 ? 1 : 0);
    }
    constexpr long long kMax = std::numeric_limits<Int>::max();
    constexpr long long kMin = std::numeric_limits<Int>::min();
    if (high > 0 || (high == 0 && low > static_cast<uint64_t>(kMax)))
        return static_cast<Int>(kMax);
    // With high −1 the sum is low − 2^64: at least the smallest 64-bit value when low has its top bit.
    if (high < -1 || (high == -1 && (low >> 63) == 0))
        return static_cast<Int>(kMin);
    // Here the sum fits in 64 bits (high 0 or −1): it is low read as signed.
    const long long sum = static_cast<long long>(low);
    return static_cast<Int>(sum < kMin ? kMin : sum);
}

} // namespace base
