/*
 * Turns decimal texts and JSON numbers into a signed 64-bit count of fen or points, and back into
 * text. JSON texts and doubles meet parse in parseDecimal, where a flag chooses between refusing
 * and rounding surplus fraction digits; doubles are first spelt out by plainText, while JSON
 * integers are scaled directly with times. typed has its own lenient scanner. Both scanners build
 * an unsigned magnitude and apply the sign last, and overflow gives nullopt.
 */
#include "core/util/Amount.h"

#include "base/JsonValue.h"
#include "base/WholeNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// The magnitude of the lowest value, which has no positive counterpart.
constexpr uint64_t kMinMagnitude = uint64_t{1} << 63;
constexpr size_t kFractionDigits = 2;
// Beyond this a number's plain text has more whole digits than 64 bits hold, or more fraction digits
// than either unit takes.
constexpr int kMaxExponent = 20;

template <AmountUnit Unit> constexpr uint64_t kUnitsPerWhole = Unit == AmountUnit::Fen ? 100 : 1;

// A double as plain decimal text: its shortest round-trip digits (what a service that writes its
// doubles wrote: 0.1, never 0.1000000000000000055) with the exponent spelt out, so that 1e+15 reads as
// 1000000000000000. nullopt for a magnitude no amount reaches.
std::optional<std::string> plainText(double number)
{
    char buffer[40];
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    if (error != std::errc())
        return std::nullopt;
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t e = text.find('e');
    if (e == std::string_view::npos)
        return std::nullopt;
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    // from_chars accepts a leading '-' but not the '+' that to_chars writes, so a plus is stepped
    // over.
    const char* exponentBegin = exponentText.data() + (exponentText.starts_with('+') ? 1 : 0);
    if (std::from_chars(exponentBegin, exponentText.data() + exponentText.size(), exponent).ec != std::errc()
        || std::abs(exponent) > kMaxExponent)
        return std::nullopt;

    std::string_view mantissa = text.substr(0, e);
    std::string out;
    if (mantissa.starts_with('-')) {
        out = "-";
        mantissa.remove_prefix(1);
    }
    // The digits lose their point here, so 2.915e+16 gives 2915 and the exponent alone decides
    // where the point goes.
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    // Digits before the point: one, moved by the exponent.
    const int whole = exponent + 1;
    // Three cases: 5e-02 has whole = -1 and becomes 0.05; 2.915e+16 has whole = 17 and gets 13
    // zeros after its four digits; 1.25e+01 has whole = 2 and splits into 12.5.
    if (whole <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-whole), '0');
        out += digits;
    } else if (static_cast<size_t>(whole) >= digits.size()) {
        out += digits;
        out.append(static_cast<size_t>(whole) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<size_t>(whole));
        out += '.';
        out.append(digits, static_cast<size_t>(whole));
    }
    return out;
}

} // namespace

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::parse(std::string_view text)
{
    return parseDecimal(text, false);
}

template <AmountUnit Unit>
std::optional<Amount<Unit>> Amount<Unit>::parseDecimal(std::string_view text, bool round)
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
    // A point needs digits on both sides, so "12." and ".5" are refused here although typed takes
    // them.
    if (whole.empty() || (point != std::string_view::npos && fraction.empty()) || !base::onlyDigits(whole)
        || !base::onlyDigits(fraction))
        return std::nullopt;

    // Fraction digits beyond the unit's may only be zeros ("30.000" points is thirty, "9.900" is 9.90),
    // unless they round: then the first of them decides.
    constexpr size_t places = Unit == AmountUnit::Fen ? kFractionDigits : 0;
    const bool beyond
        = fraction.size() > places && fraction.find_first_not_of('0', places) != std::string_view::npos;
    if (beyond && !round)
        return std::nullopt;
    // When rounding, money "8.505" has '5' as its third fraction digit and gains one fen, while
    // "8.5049" has '4' there and is cut to 8.50.
    const uint64_t roundUp = beyond && fraction[places] >= '5' ? 1 : 0;
    uint64_t cents = 0;
    // Missing places count as zeros, so "12.5" gives 50; for points the loop does not run and
    // cents stays 0.
    for (size_t i = 0; i < places; ++i)
        cents = cents * 10 + static_cast<uint64_t>(i < fraction.size() ? fraction[i] - '0' : 0);

    // The magnitude counts up to the lowest value's, which only a negative amount may reach.
    const uint64_t limit = negative ? kMinMagnitude : kMinMagnitude - 1;
    uint64_t magnitude = 0;
    for (char c : whole) {
        if (__builtin_mul_overflow(magnitude, uint64_t{10}, &magnitude)
            || __builtin_add_overflow(magnitude, static_cast<uint64_t>(c - '0'), &magnitude))
            return std::nullopt;
    }
    // The sum carries by itself: "9.999" rounded is 900 + 99 + 1 = 1000 fen. The limit is tested
    // last because the unsigned sum can pass the signed range without overflowing, and the
    // round-up may be what takes it there.
    if (__builtin_mul_overflow(magnitude, kUnitsPerWhole<Unit>, &magnitude)
        || __builtin_add_overflow(magnitude, cents, &magnitude)
        || __builtin_add_overflow(magnitude, roundUp, &magnitude) || magnitude > limit)
        return std::nullopt;
    if (!negative)
        return Amount(static_cast<int64_t>(magnitude));
    // 2^63 cannot be negated as an int64_t, so that magnitude maps straight to kMin. "-0" comes
    // out as plain zero.
    return Amount(magnitude == kMinMagnitude ? kMin : -static_cast<int64_t>(magnitude));
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::fromJson(const base::Json& value)
{
    return readJson(value, false);
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::roundedFromJson(const base::Json& value)
{
    return readJson(value, true);
}

template <AmountUnit Unit>
std::optional<Amount<Unit>> Amount<Unit>::roundedFromJson(const base::Json& dict, std::string_view key)
{
    const base::Json* value = base::find(dict, key);
    return value ? roundedFromJson(*value) : std::nullopt;
}

template <AmountUnit Unit>
std::optional<Amount<Unit>> Amount<Unit>::readJson(const base::Json& value, bool round)
{
    if (value.is_string())
        return parseDecimal(value.get_ref<const std::string&>(), round);
    // is_number_integer is also true for unsigned values, so this test comes first; otherwise a
    // number from 2^63 up would be converted to a negative int64_t.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number >= kMinMagnitude)
            return std::nullopt;
        return Amount(static_cast<int64_t>(kUnitsPerWhole<Unit>)).times(static_cast<int64_t>(number));
    }
    if (value.is_number_integer())
        return Amount(static_cast<int64_t>(kUnitsPerWhole<Unit>)).times(value.get<int64_t>());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // With infinities and NaN gone, a missing text below means an exponent past kMaxExponent
        // in either direction. The comparison with 1 tells tiny from huge: when rounding, 1e-25
        // becomes zero and 1e25 is still refused.
        if (!std::isfinite(number))
            return std::nullopt;
        const std::optional<std::string> text = plainText(number);
        if (!text) {
            // Too small to spell out: far below half a fen, it rounds to nothing.
            return round && std::fabs(number) < 1 ? std::optional<Amount>(Amount()) : std::nullopt;
        }
        return parseDecimal(*text, round);
    }
    return std::nullopt;
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::typed(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    // The index moves past either sign, but only '-' sets the flag. A second sign stops the digit
    // scan, so "--5" has no digits and is refused.
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    const size_t wholeBegin = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    const std::string_view whole = text.substr(wholeBegin, at - wholeBegin);
    std::string_view fraction;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionBegin = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        fraction = text.substr(fractionBegin, at - fractionBegin);
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;

    constexpr size_t places = Unit == AmountUnit::Fen ? kFractionDigits : 0;
    // The kept places, then one more digit decides the rounding.
    std::string digits(whole.empty() ? std::string_view("0") : whole);
    // Whole and kept fraction digits form one integer already in the unit, so no scaling follows:
    // money "12.345" gives "1234", and the next digit, 5, raises it to 1235 fen.
    for (size_t i = 0; i < places; ++i)
        digits += i < fraction.size() ? fraction[i] : '0';
    const bool roundUp = fraction.size() > places && fraction[places] >= '5';
    // Leading zeros never overflow.
    const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    const std::string_view significant = std::string_view(digits).substr(first);
    const uint64_t limit = negative ? kMinMagnitude : kMinMagnitude - 1;
    uint64_t magnitude = 0;
    for (char c : significant)
        if (__builtin_mul_overflow(magnitude, uint64_t{10}, &magnitude)
            || __builtin_add_overflow(magnitude, static_cast<uint64_t>(c - '0'), &magnitude))
            return std::nullopt;
    if ((roundUp && __builtin_add_overflow(magnitude, uint64_t{1}, &magnitude)) || magnitude > limit)
        return std::nullopt;
    if (!negative)
        return Amount(static_cast<int64_t>(magnitude));
    return Amount(magnitude == kMinMagnitude ? kMin : -static_cast<int64_t>(magnitude));
}

template <AmountUnit Unit> int64_t Amount<Unit>::roundedWhole() const
{
    constexpr int64_t per = static_cast<int64_t>(kUnitsPerWhole<Unit>);
    // The remainder takes the sign of units_: 250 fen is 2 rest 50 and gives 3, -250 is -2 rest
    // -50 and gives -3, 249 stays 2. For points the remainder is 0 and the count is returned
    // unchanged.
    const int64_t rest = units_ % per;
    // Divided first, so that no value overflows on the way.
    return units_ / per + (rest * 2 >= per ? 1 : 0) - (rest * 2 <= -per ? 1 : 0);
}

template <AmountUnit Unit> std::string Amount<Unit>::wholeText() const
{
    return std::to_string(roundedWhole());
}

template <AmountUnit Unit> std::string Amount<Unit>::shortText() const
{
    // For points the remainder is always 0, so only money reaches text(). Negatives work too:
    // -1000 fen shows "-10".
    if (units_ % static_cast<int64_t>(kUnitsPerWhole<Unit>) == 0)
        return std::to_string(units_ / static_cast<int64_t>(kUnitsPerWhole<Unit>));
    return text();
}

template <AmountUnit Unit>
std::optional<Amount<Unit>> Amount<Unit>::fromJson(const base::Json& dict, std::string_view key)
{
    const base::Json* value = base::find(dict, key);
    // A missing key and a refused value both give nullopt, so callers cannot tell them apart.
    return value ? fromJson(*value) : std::nullopt;
}

template <AmountUnit Unit> std::string Amount<Unit>::text() const
{
    // The magnitude as unsigned, so that even the lowest value has one.
    const uint64_t magnitude
        = units_ < 0 ? static_cast<uint64_t>(-(units_ + 1)) + 1 : static_cast<uint64_t>(units_);
    // The sign is written apart because division would lose it: -5 fen has whole part 0 and must
    // read "-0.05", which parse takes back to -5.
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
    // The builtin stores the wrapped result and reports the overflow, so sum is returned only when
    // exact; minus and times work alike.
    if (__builtin_add_overflow(units_, other.units_, &sum))
        return std::nullopt;
    return Amount(sum);
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::minus(Amount other) const
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(units_, other.units_, &difference))
        return std::nullopt;
    return Amount(difference);
}

template <AmountUnit Unit> std::optional<Amount<Unit>> Amount<Unit>::times(int64_t count) const
{
    int64_t product = 0;
    if (__builtin_mul_overflow(units_, count, &product))
        return std::nullopt;
    return Amount(product);
}

// The member templates are defined in this file and the header declares both instances extern, so
// a further unit would need its own line here to link.
template class Amount<AmountUnit::Fen>;
template class Amount<AmountUnit::Point>;
