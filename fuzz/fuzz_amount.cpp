// Amounts from any bytes: as text and as a JSON reply value. Whatever is read writes back to a text
// that reads as the same amount, and an amount read from a JSON number writes a text that reads as the
// same number.
#include "core/util/Amount.h"

#include "base/Json.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip(Money::parse(text));
    roundTrip(Points::parse(text));
    if (const auto json = base::parseJson(text)) {
        sameNumber<Money>(*json);
        sameNumber<Points>(*json);
        roundTrip(Money::fromJson(*json, "sum"));
    }
    return 0;
}
