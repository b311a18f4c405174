// The member-permission reply and the colour swatch texts from any bytes: as a whole reply, and each
// string found in it as a swatch colour; the bytes as a permission value too.
#include "core/app/Permission.h"
#include "uikit/controls/ColorTagButton.h"
#include "uikit/controls/KrvUserPm.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_user_pm {

namespace {

volatile size_t sink;

void swatches(const base::Json& json, int depth)
{
    if (depth > 8)
        return;
    if (json.is_string())
        sink = sink + ColorTagButton::colorFromStr(json.get<std::string>()).has_value();
    else if (json.is_number_integer())
        sink = sink + ColorTagButton::colorStrForTag(json.get<long>()).size();
    else if (json.is_structured())
        for (const auto& item : json)
            swatches(item, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    sink = sink + ColorTagButton::colorFromStr(text).has_value();
    sink = sink + static_cast<size_t>(permission::valueOfText(text) & 1);
    const base::Json json = base::Json::parse(text, nullptr, false);
    if (json.is_discarded())
        return 0;
    const KrvUserPm model = KrvUserPm::fromJson(json);
    sink = sink + model.msg.size() + model.uid.size() + model.pm.size() + model.kind_ids.size()
        + static_cast<size_t>(model.pmValue() & 1) + static_cast<size_t>(permission::valueIn(json) & 1);
    for (const auto& record : model.kind_ids)
        sink = sink + record.size();
    swatches(json, 0);
    return 0;
}

} // namespace fuzz_user_pm
