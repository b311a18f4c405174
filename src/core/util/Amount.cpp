#include "core/util/Amount.h"

#include "base/JsonValue.h"

#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr size_t kFractionDigits = 2;

template <AmountUnit Unit> constexpr int64_t kUnitsPerWhole = Unit == AmountUnit::Fen ? 100 : 1;

// The range stays symmetric so that every value has a negation and its text reads back.
std::optional<int64_t> checked(int64_t value, bool overflowed)
{
    if (overflowed || value == kMin)
        return std::nullopt;
    return value;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::parse(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction
        = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || (point != std::string_view::npos && fraction.empty())
        || fraction.size() > kFractionDigits)
        return std::nullopt;

    int64_t units = 0;
    for (char c : whole) {
        if (!isDigit(c))
            return std::nullopt;
        if (__builtin_mul_overflow(units, int64_t{10}, &units)
            || __builtin_add_overflow(units, int64_t{c - '0'}, &units))
            return std::nullopt;
    }
    if (__builtin_mul_overflow(units, kUnitsPerWhole<Unit>, &units))
        return std::nullopt;

    int64_t cents = 0;
    for (size_t i = 0; i < kFractionDigits; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (!isDigit(c))
            return std::nullopt;
        cents = cents * 10 + (c - '0');
    }
    if constexpr (Unit == AmountUnit::Point) {
        // "30.00" is thirty points; "30.5" is no whole number of points.
        if (cents != 0)
            return std::nullopt;
    } else {
        if (__builtin_add_overflow(units, cents, &units))
            return std::nullopt;
    }
    return Amount(negative ? -units : units);
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::fromJson(const base::Json& value)
{
    if (value.is_string())
        return parse(value.get_ref<const std::string&>());
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(kMax))
            return std::nullopt;
        return Amount(kUnitsPerWhole<Unit>).times(static_cast<int64_t>(number));
    }
    if (value.is_number_integer())
        return Amount(kUnitsPerWhole<Unit>).times(value.get<int64_t>());
    if (value.is_number_float()) {
        // The shortest text that reads back as the same double is what the service wrote: 12.5 or
        // 0.1, never 0.1000000000000000055.
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return std::nullopt;
        return parse(base::toJsonString(value));
    }
    return std::nullopt;
}

template <AmountUnit Unit>
std::optional<Amount<Unit>> Amount<Unit>::fromJson(const base::Json& dict, std::string_view key)
{
    const base::Json* value = base::find(dict, key);
    return value ? fromJson(*value) : std::nullopt;
}

template <AmountUnit Unit> std::string Amount<Unit>::text() const
{
    // The magnitude as unsigned, so that even the lowest value has one.
    const uint64_t magnitude
        = units_ < 0 ? static_cast<uint64_t>(-(units_ + 1)) + 1 : static_cast<uint64_t>(units_);
    std::string out = units_ < 0 ? "-" : "";
    if constexpr (Unit == AmountUnit::Point) {
        out += std::to_string(magnitude);
    } else {
        const uint64_t cents = magnitude % 100;
        out += std::to_string(magnitude / 100);
        out += '.';
        out += static_cast<char>('0' + cents / 10);
        out += static_cast<char>('0' + cents % 10);
    }
    return out;
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::plus(Amount other) const
{
    int64_t sum = 0;
    const bool overflowed = __builtin_add_overflow(units_, other.units_, &sum);
    const auto result = checked(sum, overflowed);
    return result ? std::optional(Amount(*result)) : std::nullopt;
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::minus(Amount other) const
{
    int64_t difference = 0;
    const bool overflowed = __builtin_sub_overflow(units_, other.units_, &difference);
    const auto result = checked(difference, overflowed);
    return result ? std::optional(Amount(*result)) : std::nullopt;
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::times(int64_t count) const
{
    int64_t product = 0;
    const bool overflowed = __builtin_mul_overflow(units_, count, &product);
    const auto result = checked(product, overflowed);
    return result ? std::optional(Amount(*result)) : std::nullopt;
}

template class Amount<AmountUnit::Fen>;
template class Amount<AmountUnit::Point>;
