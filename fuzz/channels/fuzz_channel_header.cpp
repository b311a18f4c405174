// Any bytes as a channel record and a pinned-post list into the collection-style channel header: no
// crash, every frame finite, one row per list item and the band only under rows, and a later list
// replacing the earlier rows.
#include "channels/waterfall/LNVCollectionViewWaterfallHeader.h"

#include "FuzzHome.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "kits/ImageCache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_channel_header {

namespace {

void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void checkFrames(const ui::View& view)
{
    const ui::Rect frame = view.frame();
    require(std::isfinite(frame.minX()) && std::isfinite(frame.minY()) && std::isfinite(frame.width())
        && std::isfinite(frame.height()) && frame.width() >= 0 && frame.height() >= 0);
    for (const auto& child : view.subviews())
        checkFrames(*child);
}

void checkRows(const LNVCollectionViewWaterfallHeader& header, const base::Json& list)
{
    const std::size_t rows = list.is_array() ? list.size() : 0;
    require(header.topButtons().size() == rows);
    require(header.topArray().is_array() && header.topArray().size() == rows);
    require((header.topBandView() != nullptr) == (rows > 0));
    if (rows > 0) {
        const double end = header.topBandView()->frame().maxY();
        require(end == LNVCollectionViewWaterfallHeader::contentHeight(rows));
    }
    std::size_t shown = 0;
    for (const auto& view : header.subviews())
        shown += view->frame().minY() >= LNVCollectionViewWaterfallHeader::kBlocksHeight;
    require(shown == rows + (rows > 0 ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();

    const auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    const base::Json* inner = base::find(*json, "list");
    const base::Json list = inner ? *inner : *json;

    auto header = std::make_shared<LNVCollectionViewWaterfallHeader>(ui::Rect{0, 0, 375, 70});
    header->setPindaoId(base::stringValue(*json, "kind_id"));
    header->updateWithdic(*json);
    header->setUpTopCellWithArray(list);
    header->layoutIfNeeded();
    checkFrames(*header);
    checkRows(*header, list);

    // A tapped row, the record again over a shown header, then an empty list that replaces the rows.
    if (!header->topButtons().empty())
        header->topBtnClick(static_cast<int>(header->topButtons().size() - 1));
    header->updateWithdic(*json);
    header->setUpTopCellWithArray(base::Json::array());
    header->layoutIfNeeded();
    checkFrames(*header);
    require(header->topButtons().empty() && header->topBandView() == nullptr);
    kits::ImageCache::shared().cancelAll();
    return 0;
}

} // namespace fuzz_channel_header
