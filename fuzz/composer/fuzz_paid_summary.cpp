// Any post text to the paid step's summary preset: valid UTF-8 of at most 60 UTF-16 units.
#include "composer/publish/PaidPrice.h"

#include "base/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_paid_summary {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string summary = paidSummaryPreset(std::string_view(reinterpret_cast<const char*>(data), size));
    if (base::utf16Length(summary) > kPaidSummaryUnits)
        std::abort();
    for (size_t i = 0; i < summary.size();) {
        const auto sequence = base::utf8::read(summary, i);
        if (sequence.length == 0)
            std::abort();
        i += sequence.length;
    }
    return 0;
}

} // namespace fuzz_paid_summary
