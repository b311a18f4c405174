// Amounts from any bytes: as text and as a JSON reply value. Whatever is read writes back to a text
// that reads as the same amount.
#include "core/util/Amount.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip(Money::parse(text));
    roundTrip(Points::parse(text));
    if (const auto json = base::parseJson(text)) {
        roundTrip(Money::fromJson(*json));
        roundTrip(Points::fromJson(*json));
        roundTrip(Money::fromJson(*json, "sum"));
    }
    return 0;
}
