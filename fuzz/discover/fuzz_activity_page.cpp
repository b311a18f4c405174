// The activity list's reply of any JSON through its own handling into posts, with the cards' heights,
// tags (at most four UTF-16 units, never half a character) and time texts.
#include "discover/entries/HotActivityPindaoTableCell3.h"
#include "discover/entries/HotActivityPindaoTableVC2.h"

#include "FuzzHome.h"

#include "base/Json.h"
#include "base/Utf16.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_activity_page {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    auto list = std::make_shared<HotActivityPindaoTableVC2>();
    list->handleReplyForTesting(*json, true);
    list->handleReplyForTesting(*json, false);
    for (const auto& post : list->dataList()) {
        const float height = HotActivityPindaoTableCell3::getCellHeightByPost(*post);
        if (!std::isfinite(height) || height < 0)
            __builtin_trap();
        const std::string tag = HotActivityPindaoTableCell3::tagText(*post);
        if (base::utf16Length(tag) > 4 || base::fromUtf16(base::toUtf16(tag)) != tag)
            __builtin_trap();
        (void)HotActivityPindaoTableCell3::activityTimeText(*post);
    }
    return 0;
}

} // namespace fuzz_activity_page
