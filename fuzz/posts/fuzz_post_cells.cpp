// Any post or comment JSON through the circle row (heights, filling and layout in each kind of
// channel), the picture tile's layout and the comment row: heights stay finite and non-negative, the
// row shows at most three pictures, and nothing is placed at a non-finite place.
#include "posts/public/HNPCircleContentCell.h"
#include "posts/public/LKDCommentListCell.h"
#include "posts/public/LNVCollectionViewWaterfallCell.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "kits/ImageCache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_post_cells {

namespace {

// Traps on NaN and on both infinities. Negative values pass, so a view may start left of or above
// its parent's origin.
void check(double value)
{
    if (!std::isfinite(value))
        __builtin_trap();
}

// Walks the whole subview tree, parent first, so a bad frame deep inside a cell is caught too.
void checkFrames(const ui::View& view)
{
    const ui::Rect frame = view.frame();
    check(frame.minX());
    check(frame.minY());
    check(frame.width());
    check(frame.height());
    for (const auto& child : view.subviews())
        checkFrames(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    auto post = Post::getPostByJson(*json, 60);
    // Kind 0 is a plain channel, 1 a money channel and 2 a points channel, so the two flags are
    // never on together.
    for (int kind = 0; kind < 3; ++kind) {
        const bool money = kind == 1, points = kind == 2;
        // The height takes one flag for both paid kinds, while the cell below is told which of the
        // two it is.
        const float height = HNPCircleContentCell::getCellHeightByPost(*post, money || points);
        if (!std::isfinite(height) || height < 0)
            __builtin_trap();
        // A new cell for each kind keeps one channel's setup out of the next; the post itself is
        // shared by all three and by the tile.
        auto cell = std::make_shared<HNPCircleContentCell>();
        cell->setBuyMoneyPostChannel(money);
        cell->setBuyGiftPostChannel(points);
        cell->setPost(post);
        const base::Json* tags = base::find(*json, "user_group");
        // A reply without "user_group" passes a null value, so the tag reader meets that case as
        // well as any JSON type.
        cell->setOpproveArray(KRVMineOpproveTagModel::modelsWithArray(tags ? *tags : base::Json()));
        // The extra point keeps the frame from being empty: a computed height of 0 still lays out
        // in a row 1 point high.
        cell->setFrame({0, 0, 375, height + 1});
        cell->layoutIfNeeded();
        size_t shown = 0;
        // Only pictures attached to a parent count as shown; each adds 1, the others 0.
        for (const auto& picture : cell->imgs())
            shown += picture->superview() != nullptr;
        if (shown > 3)
            __builtin_trap();
        checkFrames(*cell);
    }

    auto tile = std::make_shared<LNVCollectionViewWaterfallCell>(ui::Rect{5, 22, 180, 260});
    tile->post = post;
    // Called directly, so the layout runs whether or not the tile has been marked as needing it.
    tile->layoutSubviews();
    checkFrames(*tile);

    // The same JSON is now read as a comment, and its height is checked before it becomes the
    // row's frame.
    HNPDynamicCellModel comment = HNPDynamicCellModel::modelWithDic(*json);
    const float rowHeight = comment.cellHeight();
    if (!std::isfinite(rowHeight) || rowHeight < 0)
        __builtin_trap();
    auto row = std::make_shared<LKDCommentListCell>();
    row->setDynamicModel(comment);
    row->setFrame({0, 0, 375, rowHeight});
    row->layoutIfNeeded();
    checkFrames(*row);
    // The cache is shared by all inputs, so image loads still pending are dropped here and do not
    // pile up over a long run.
    kits::ImageCache::shared().cancelAll();
    return 0;
}

} // namespace fuzz_post_cells
