/*
 * Supplies the defaults a layout subclass inherits: finding an item by index path, deciding
 * whether new bounds need a new layout, and marking the layout out of date.
 */
#include "ui/CollectionViewLayout.h"

#include "ui/CollectionView.h"

namespace ui {

std::optional<LayoutAttributes> CollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    gfx::Size size = collectionViewContentSize();
    // Searches linearly through copied attributes, so a subclass with many items gains from
    // overriding this with an index.
    for (const auto& a : layoutAttributesForElementsInRect({0, 0, size.width, size.height})) {
        if (a.kind.empty() && a.indexPath == indexPath)
            return a;
    }
    return std::nullopt;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) const
{
    // A new width (or height, for sideways scrolling) changes where items wrap.
    return !(preparedSize_ == newBounds.size);
}

void CollectionViewLayout::invalidateLayout()
{
    // Nothing is recomputed here. The flag stays false until setValid is called, and an attached
    // collection view is asked for a layout pass.
    valid_ = false;
    if (collectionView_)
        collectionView_->setNeedsLayout();
}

} // namespace ui
