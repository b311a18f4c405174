// The discover tab's entry list of any JSON: the entries of a good reply (with and without the
// post-trading filter), their models and the two-to-a-section arithmetic.
#include "discover/entries/HNPFindViewController.h"

#include "FuzzHome.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_discover_entries {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    const auto result = ActionRequest::read<discoveractions::FetchEntries>(*json);
    auto all = HNPFindViewController::entriesFromResult(result, false);
    auto shown = HNPFindViewController::entriesFromResult(result, true);
    if (all.has_value() != shown.has_value())
        __builtin_trap();
    if (!all)
        return 0;
    if (shown->size() > all->size())
        __builtin_trap();
    for (const auto& entry : *shown)
        if (entry.findCellID == 5 || entry.findCellID == 7)
            __builtin_trap();
    return 0;
}

} // namespace fuzz_discover_entries
