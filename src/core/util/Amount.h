#pragma once

#include "base/Json.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The two kinds of amount the service deals in: money counted in fen (hundredths of a yuan) and
// points counted whole.
enum class AmountUnit { Fen, Point };

// An exact amount: prices, rewards and balances. It holds a whole count of its unit and is never a
// binary float, so 0.1 + 0.2 is 0.30 and a balance compares to a price without rounding. Money and
// points are distinct types: mixing them does not compile.
//
// Read strictly: a plain decimal text ("12", "12.5", "0.10", "-3.00", "30.000" points), or a JSON
// number in any notation (12, 12.5, 1e15, 291.5e+14), whose value the unit holds exactly (at most two
// fraction digits for money, none for points, zeros past them aside: "9.900") within 64 bits, the
// lowest value included.
// A JSON number with a fraction or an exponent arrives as a binary double and is read as the shortest
// decimal that reads back as that double: 0.29, not 0.28999999999999998. Anything else (blanks, signs
// other than a leading '-', exponents in a text, "1,000", more digits than the unit holds, values
// beyond 64 bits) is refused rather than rounded.
template <AmountUnit Unit> class Amount {
public:
    constexpr Amount() = default;
    // From a count of the unit: fen for money, points for points.
    static constexpr Amount fromUnits(int64_t units) { return Amount(units); }

    static std::optional<Amount> parse(std::string_view text);
    // A text or a number as the service sends it; nullopt for anything else (null, bools, objects).
    static std::optional<Amount> fromJson(const base::Json& value);
    // The value under key of a reply object, read as fromJson does.
    static std::optional<Amount> fromJson(const base::Json& dict, std::string_view key);
    // An amount of a service reply, which may carry more places than the unit holds: read as fromJson
    // reads it, except that further fraction digits round half up (away from zero) to the unit's
    // places ("8.505" is 8.51 money, "5000.5" is 5001 points). nullopt for anything else fromJson
    // refuses, and when the rounded value passes 64 bits.
    static std::optional<Amount> roundedFromJson(const base::Json& value);
    static std::optional<Amount> roundedFromJson(const base::Json& dict, std::string_view key);
    // What a member typed, read by its leading plain decimal as a C reader of numbers would take it:
    // leading blanks and one sign allowed, then digits with at most one point ("12abc" is 12, "1e3"
    // is 1, ".5" is 0.50). Places beyond the unit's are rounded half up (away from zero). nullopt
    // when no digit leads ("nan", "abc", full-width digits) or the value passes 64 bits.
    static std::optional<Amount> typed(std::string_view text);

    constexpr int64_t units() const { return units_; }
    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }

    // As the service reads it back: "12.50" for money, "12" for points.
    std::string text() const;
    // The value rounded half up (away from zero) to whole yuan or points: 2.50 is 3, -2.50 is -3.
    int64_t roundedWhole() const;
    // roundedWhole as text: what a "%.0lf" of the amount shows.
    std::string wholeText() const;
    // Two places, or none when there are no fen: "10", "10.50".
    std::string shortText() const;
    // The value as a JSON text for records that carry amounts as texts.
    base::Json json() const { return text(); }

    // nullopt on overflow.
    std::optional<Amount> plus(Amount other) const;
    // kept-uncalled: the stand-in takes withdrawals off its balances with it
    std::optional<Amount> minus(Amount other) const;
    std::optional<Amount> times(int64_t count) const;

    friend constexpr auto operator<=>(Amount, Amount) = default;
    friend constexpr bool operator==(Amount, Amount) = default;

private:
    static std::optional<Amount> parseDecimal(std::string_view text, bool round);
    static std::optional<Amount> readJson(const base::Json& value, bool round);
    constexpr explicit Amount(int64_t units)
        : units_(units)
    {
    }
    int64_t units_ = 0;
};

using Money = Amount<AmountUnit::Fen>;
using Points = Amount<AmountUnit::Point>;

extern template class Amount<AmountUnit::Fen>;
extern template class Amount<AmountUnit::Point>;
