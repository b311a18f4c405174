// Any text through the paid step's price refresh and check, for both kinds: the check never accepts
// what is out of range, and a refreshed text refreshes to itself.
#include "composer/publish/PaidPrice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_price_text {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto kind : {paid_price::Kind::Money, paid_price::Kind::Points}) {
        const std::string shown = paid_price::refresh(text, kind, "星币");
        if (paid_price::refresh(shown, kind, "星币") != shown)
            std::abort();
        paid_price::withoutUnitForEditing(shown, "星币");
        paid_price::number(shown, kind, "星币");
        paid_price::isInputOK(text, kind, "星币");
        paid_price::isInputOK(shown, kind, "");
    }
    if (const auto money = paid_price::checkMoney(text))
        if (money->units() < paid_price::kMinFen || money->units() > paid_price::kMaxFen)
            std::abort();
    if (const auto points = paid_price::checkPoints(text, "星币"))
        if (points->units() < paid_price::kMinPoints || points->units() > paid_price::kMaxPoints)
            std::abort();
    return 0;
}

} // namespace fuzz_price_text
