// The browse history's file of any bytes, then adds and checks with entries of any JSON: a damaged
// file reads as no list, an added entry is first and found, and no two entries of one id and kind
// stay after an add.
#include "me/public/PVHistory.h"

#include "FuzzHome.h"

#include "base/Files.h"
#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_pv_history {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& home = fuzz::privateHome();
    (void)home;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    base::writeFileAtomically(base::documentsFolder() + "/" + PVHistory::kFileName, bytes);
    const base::Json stored = PVHistory::getPVHistors();
    if (!stored.is_array())
        __builtin_trap();

    auto json = base::parseJson(bytes);
    if (!json)
        return 0;
    const base::Json items = json->is_array() ? *json : base::Json::array({*json});
    for (const auto& item : items) {
        const bool has = PVHistory::hasPVLog(item);
        const bool added = PVHistory::addPVLog(item);
        if (added != item.is_object())
            __builtin_trap();
        if (!added)
            continue;
        const base::Json list = PVHistory::getPVHistors();
        if (list.empty() || list[0] != item)
            __builtin_trap();
        size_t same = 0;
        for (const auto& entry : list)
            same += PVHistory::sameEntry(entry, item);
        if (same > 1 || (PVHistory::sameEntry(item, item) && !PVHistory::hasPVLog(item)))
            __builtin_trap();
        (void)has;
    }
    return 0;
}

} // namespace fuzz_pv_history
