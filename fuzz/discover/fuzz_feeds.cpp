// Feed messages of any bytes: one clip picture per complete voice tag ("[yy:" and a "]" after it), in
// order, faces drawn as pictures too, the rest kept as text; and the cursors of any records held.
#include "discover/feeds/FeedPaging.h"

#include "audio/public/HNPDynamicVoiceView.h"

#include "FuzzHome.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_feeds {

namespace {

size_t completeTags(std::string_view text)
{
    size_t count = 0;
    for (;;) {
        const size_t open = text.find("[yy:");
        if (open == std::string_view::npos)
            return count;
        const size_t close = text.find(']', open);
        if (close == std::string_view::npos)
            return count;
        ++count;
        text = text.substr(close + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const gfx::AttributedString shown = HNPDynamicVoiceView::stringWithVoiceText(text, 200);
    size_t pictures = 0;
    for (size_t i = 0; i < shown.length(); ++i)
        if (shown.attributesAt(i).attachment)
            ++pictures;
    // Every whole voice tag is a clip picture; the rest can only be faces, one at most per "[f".
    size_t faces = 0;
    for (size_t at = text.find("[f"); at != std::string::npos; at = text.find("[f", at + 2))
        ++faces;
    const size_t clips = completeTags(text);
    if (pictures < clips || pictures > clips + faces)
        __builtin_trap();
    if (auto json = base::parseJson(text); json && json->is_array()) {
        std::vector<feeds::Record> held;
        for (const auto& item : *json)
            held.push_back({item, HNPDynamicCellModel::modelWithDic(item)});
        (void)feeds::pageParameters("all", 0, held);
        (void)feeds::pageParameters("all", static_cast<long>(held.size()), held);
    }
    return 0;
}

} // namespace fuzz_feeds
