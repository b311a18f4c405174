#pragma once

#include <cmath>
#include <limits>

namespace base {

// A floating-point value cut toward zero into an integer type, saturating at the type's bounds (a
// plain cast of an out-of-range value or an infinity is undefined); NaN gives 0.
template <typename Int> Int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<Int>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<Int>::min());
    if (value >= kMax)
        return std::numeric_limits<Int>::max();
    if (value <= kMin)
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

} // namespace base
