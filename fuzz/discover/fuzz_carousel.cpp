// The recommend tab's carousel: any archive bytes as "lantern.txt" and any reply, into the picture
// items the strip takes (one per object of "list", every value a text or a flag as the strip reads it).
#include "discover/recommend/HotDotSlideView.h"

#include "FuzzHome.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_carousel {

namespace {

void check(const base::Json& archived)
{
    const base::Json items = HotDotSlideView::picturesFromArchive(archived, 320);
    const base::Json* list = base::find(archived, "list");
    size_t objects = 0;
    if (list && list->is_array())
        for (const auto& item : *list)
            objects += item.is_object() ? 1 : 0;
    if (items.size() != objects)
        __builtin_trap();
    for (const auto& item : items)
        if (!base::find(item, "url")->is_string() || !base::find(item, "pic")->is_string())
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto archived = base::KeyedArchive::decode(bytes, HotDotSlideView::kArchiveKey))
        check(*archived);
    if (auto reply = base::parseJson(bytes))
        check(*reply);
    return 0;
}

} // namespace fuzz_carousel
