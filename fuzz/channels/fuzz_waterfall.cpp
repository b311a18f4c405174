// Any bytes as a picture channel's page reply: its "list" into the posts that make tiles, their tile
// sizes, and their places in the waterfall in two and three columns. Sizes and frames must be finite
// and non-negative, and every tile must lie inside the content.
#include "channels/waterfall/KRWaterfallVC.h"

#include "models/posts/Post.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewWaterfallLayout.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuzz_waterfall {

namespace {

void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

bool finiteAndNonNegative(double value)
{
    return std::isfinite(value) && value >= 0;
}

class Tiles : public ui::CollectionViewDataSource, public ui::CollectionViewDelegateWaterfallLayout {
public:
    std::vector<std::shared_ptr<Post>> posts;
    double screenWidth = 375;

    long numberOfItemsInSection(ui::CollectionView&, long) override
    {
        return static_cast<long>(posts.size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView&, const ui::IndexPath&) override
    {
        return nullptr;
    }
    gfx::Size sizeForItemAtIndexPath(
        ui::CollectionView&, ui::CollectionViewWaterfallLayout&, const ui::IndexPath& indexPath) override
    {
        const gfx::Size size
            = KRWaterfallVC::tileSize(*posts[static_cast<size_t>(indexPath.item())], screenWidth);
        require(finiteAndNonNegative(size.width) && finiteAndNonNegative(size.height));
        return size;
    }
};

void placeTiles(const std::shared_ptr<Tiles>& tiles, double width, long columns, double header)
{
    tiles->screenWidth = width;
    auto layout = std::make_shared<ui::CollectionViewWaterfallLayout>();
    layout->setColumnCount(columns);
    layout->setSectionInset({10, 5, 8, 5});
    layout->setMinimumColumnSpacing(5);
    layout->setMinimumInteritemSpacing(16);
    layout->setHeaderHeight(header);
    layout->setDelegate(tiles);
    auto view = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, width, 667}, layout);
    view->setDataSource(tiles);
    view->reloadData();
    layout->prepareLayout();
    const gfx::Size content = layout->collectionViewContentSize();
    require(finiteAndNonNegative(content.width) && finiteAndNonNegative(content.height));
    for (size_t item = 0; item < tiles->posts.size(); ++item) {
        auto attributes
            = layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(static_cast<long>(item), 0));
        require(attributes.has_value());
        const gfx::Rect frame = attributes->frame;
        require(finiteAndNonNegative(frame.x()) && finiteAndNonNegative(frame.y()));
        require(finiteAndNonNegative(frame.width()) && frame.width() > 0);
        require(finiteAndNonNegative(frame.height()) && frame.height() > 0);
        require(frame.maxX() <= content.width + 1e-6 && frame.maxY() <= content.height + 1e-6);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    const auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    const base::Json* list = base::find(*json, "list");
    auto tiles = std::make_shared<Tiles>();
    // Tiles made as the page makes them, one item at a time.
    if (const base::Json& items = list ? *list : *json; items.is_array())
        for (const auto& item : items)
            if (auto post = KRWaterfallVC::tilePost(item))
                tiles->posts.push_back(std::move(post));
    for (const auto& post : tiles->posts)
        require(post && !post->imageList.empty());
    // Upright in two columns under a header with three pinned posts, and on the side in three.
    placeTiles(tiles, 375, 2, 204.5);
    placeTiles(tiles, 667, 3, 109.5);
    return 0;
}

} // namespace fuzz_waterfall
