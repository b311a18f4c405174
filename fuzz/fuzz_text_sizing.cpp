// Any JSON as a post's picture sizes, column width and body, through the picture-size dictionary and
// the element sizing: every element sits at the origin with a finite height that is never negative,
// and a picture is never more than three times as high as the column is wide.
#include "FuzzQuiet.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Log.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_text_sizing {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    // {"img_wh": {...}, "width": w, "content": "..."}, or the sizes alone.
    const base::Json* imgWH = base::find(*json, "img_wh");
    auto sizes = KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(imgWH ? *imgWH : *json);
    if (sizes && sizes->empty())
        __builtin_trap();
    float width = base::has(*json, "width") ? base::floatValue(*json, "width") : 345.f;

    KRCoreTextArray array;
    if (const base::Json* content = base::find(*json, "content"); content && content->is_string())
        array = KRCoreTextRegularMatch::arrayFromString(content->get_ref<const std::string&>());
    if (sizes) {
        for (const auto& [id, stored] : *sizes) {
            auto picture = std::make_shared<KRCoreText>();
            picture->kind = KRCoreTextRegularMatch::Picture;
            picture->string = "[img:" + id + "]";
            array.push_back(picture);
        }
    }
    KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        array, sizes, gfx::Font::systemFont(14), 5.2f, width);
    for (const auto& coreText : array) {
        const gfx::Rect& rect = coreText->rect;
        if (rect.x() != 0 || rect.y() != 0 || !std::isfinite(rect.height()) || rect.height() < 0)
            __builtin_trap();
        if (coreText->kind == KRCoreTextRegularMatch::Picture && std::isfinite(width) && width >= 0
            && rect.height() != 60 && rect.height() > 3 * std::trunc(width))
            __builtin_trap();
    }
    return 0;
}

} // namespace fuzz_text_sizing
