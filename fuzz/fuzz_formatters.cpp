// Friendly times and short counts of any number, as the service may send any.
#include "core/util/KRNumberUtil.h"
#include "core/util/TimeUtil.h"

#include "base/Dates.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz_formatters {

// Feeds each input to the time and count formatters twice, once as an integer and once as text.
// The results are dropped, so the run looks only for crashes and sanitizer reports.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool zoned = base::setDefaultTimeZone("Asia/Shanghai");
    (void)zoned;
    // Zeroed first because a short input overwrites only its leading bytes: 01 02 reads as 513 on
    // a little-endian machine.
    long long number = 0;
    std::memcpy(&number, data, size < sizeof number ? size : sizeof number);
    TimeUtil::getFriendlySimpleTime(number);
    TimeUtil::getPostTime(number);
    TimeUtil::getFriendlyTime(number);
    TimeUtil::is24Inner(number);
    KRNumberUtil::shortStringByInteger(number);
    std::string text(reinterpret_cast<const char*>(data), size);
    KRNumberUtil::shortStringByString(text);
    TimeUtil::getFriendlySimpleTime(base::Json(text));
    TimeUtil::getTimeIntervalFromString(text);
    return 0;
}

} // namespace fuzz_formatters
