// Amounts from any bytes: as text and as a JSON reply value, strictly and rounding. Whatever is read
// writes back to a text that reads as the same amount, and an amount read strictly from a JSON number
// writes a text that reads as the same number.
#include "core/util/Amount.h"

#include "base/Json.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace fuzz_amount {

namespace {

template <class T> void roundTrip(const std::optional<T>& amount)
{
    if (!amount)
        return;
    const auto again = T::parse(amount->text());
    if (!again || *again != *amount)
        std::abort();
    amount->plus(*amount);
    amount->minus(*amount);
    amount->times(amount->units());
}

// A number read loses nothing: its amount's text is a decimal of that same double.
template <class T> void sameNumber(const base::Json& json)
{
    const std::optional<T> amount = T::fromJson(json);
    roundTrip(amount);
    if (!amount || !json.is_number_float())
        return;
    const std::string text = amount->text();
    double back = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    if (error != std::errc() || end != text.data() + text.size() || back != json.get<double>())
        std::abort();
}

// What a member types: whatever reads is the same as its own text read strictly, and a valid decimal
// reads as itself; rounding to whole units stays within half a unit.
template <class T> void typed(std::string_view text)
{
    const std::optional<T> amount = T::typed(text);
    roundTrip(amount);
    if (const std::optional<T> strict = T::parse(text); strict && (!amount || *amount != *strict))
        std::abort();
    if (!amount)
        return;
    constexpr int64_t per = std::is_same_v<T, Money> ? 100 : 1;
    const int64_t whole = amount->roundedWhole();
    if (amount->wholeText() != std::to_string(whole))
        std::abort();
    // |units - whole * per| <= per / 2, in 128 bits so the lowest value does not overflow.
    const __int128 gap = static_cast<__int128>(amount->units()) - static_cast<__int128>(whole) * per;
    if (gap * 2 > per || gap * 2 < -per)
        std::abort();
}

// A service amount read rounding: the same as the strict reading wherever that reads, and a text the
// rounding takes is a plain decimal a member could type, which rounds the same way.
template <class T> void rounded(const base::Json& json)
{
    const std::optional<T> amount = T::roundedFromJson(json);
    roundTrip(amount);
    if (const std::optional<T> strict = T::fromJson(json); strict && (!amount || *amount != *strict))
        std::abort();
    if (amount && json.is_string() && T::typed(json.get_ref<const std::string&>()) != amount)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip(Money::parse(text));
    roundTrip(Points::parse(text));
    typed<Money>(text);
    typed<Points>(text);
    if (const auto json = base::parseJson(text)) {
        sameNumber<Money>(*json);
        sameNumber<Points>(*json);
        roundTrip(Money::fromJson(*json, "sum"));
        rounded<Money>(*json);
        rounded<Points>(*json);
        roundTrip(Money::roundedFromJson(*json, "sum"));
    }
    return 0;
}

} // namespace fuzz_amount
