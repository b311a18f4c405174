/*
 * Computes the frames of all headers, items and footers in one pass over the sections, then
 * answers queries from the stored list. The pass works in two directions, along the scrolling and
 * across it, so the same arithmetic serves vertical and horizontal layouts, and a small helper
 * turns the result back into x and y. Values come from the delegate where it answers and from the
 * layout's own properties otherwise. Queries scan the whole list, and their results are only as
 * current as the last prepareLayout.
 */
#include "ui/CollectionViewFlowLayout.h"

#include "ui/CollectionView.h"

#include <algorithm>

namespace ui {

void CollectionViewFlowLayout::prepareLayout()
{
    all_.clear();
    CollectionView* cv = collectionView();
    if (!cv) {
        contentSize_ = {};
        return;
    }
    auto* flow = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate().get());
    bool vertical = scrollDirection == ScrollDirection::Vertical;
    // Works in (along, across): along is the scrolling direction.
    double across = vertical ? cv->bounds().width() : cv->bounds().height();
    // Maps (along, across) to x and y. Along 60, across 120 becomes x 120, y 60 when scrolling
    // vertically, and x 60, y 120 when scrolling horizontally.
    auto swap = [vertical](double along, double acrossPos, double alongSize, double acrossSize) {
        return vertical ? gfx::Rect(acrossPos, along, acrossSize, alongSize)
                        : gfx::Rect(along, acrossPos, alongSize, acrossSize);
    };
    double along = 0;
    for (long s = 0; s < cv->numberOfSections(); ++s) {
        gfx::EdgeInsets inset = sectionInset;
        double lineSpacing = minimumLineSpacing, itemSpacing = minimumInteritemSpacing;
        gfx::Size header = headerReferenceSize, footer = footerReferenceSize;
        // Null when the view's delegate does not implement the flow protocol; the layout's own
        // values then apply throughout. Each answer is judged separately, so a delegate may give
        // the insets and leave the spacing to the layout.
        if (flow) {
            if (auto i = flow->insetForSectionAtIndex(*cv, s))
                inset = *i;
            if (double v = flow->minimumLineSpacingForSectionAtIndex(*cv, s); v >= 0)
                lineSpacing = v;
            if (double v = flow->minimumInteritemSpacingForSectionAtIndex(*cv, s); v >= 0)
                itemSpacing = v;
            // Only the width tells whether the delegate answered. A size of {0, 40} is therefore
            // an answer, and gives a 40-high header when scrolling vertically.
            if (gfx::Size v = flow->referenceSizeForHeaderInSection(*cv, s); v.width >= 0)
                header = v;
            if (gfx::Size v = flow->referenceSizeForFooterInSection(*cv, s); v.width >= 0)
                footer = v;
        }
        double headerAlong = vertical ? header.height : header.width;
        // A header without extent gets no element, so no view is asked for it.
        if (headerAlong > 0)
            all_.push_back(
                {{s, 0}, swap(along, 0, headerAlong, across), kCollectionElementKindSectionHeader});
        along += headerAlong;
        // Insets move the items only; headers and footers keep the full width or height.
        double startAcross = vertical ? inset.left : inset.top;
        double endAcross = across - (vertical ? inset.right : inset.bottom);
        along += vertical ? inset.top : inset.left;
        double pos = startAcross, lineSize = 0;
        bool lineEmpty = true;
        long items = cv->numberOfItemsInSection(s);
        for (long i = 0; i < items; ++i) {
            gfx::Size size = itemSize;
            if (flow) {
                gfx::Size asked = flow->sizeForItemAtIndexPath(*cv, {s, i});
                // Both sides must be non-negative, otherwise the whole answer is dropped in favour
                // of itemSize.
                if (asked.width >= 0 && asked.height >= 0)
                    size = asked;
            }
            double a = vertical ? size.height : size.width;
            double c = vertical ? size.width : size.height;
            // With a width of 320, no insets, 50-wide items and a spacing of 10, items start at 0,
            // 60, 120, 180 and 240; the sixth would end at 350 and wraps. The tolerance keeps
            // rounding errors from wrapping an item that fits exactly. An item wider than the line
            // is still placed, alone, because an empty line never wraps.
            if (!lineEmpty && pos + c > endAcross + 1e-9) {
                along += lineSize + lineSpacing;
                pos = startAcross;
                lineSize = 0;
                lineEmpty = true;
            }
            all_.push_back({{s, i}, swap(along, pos, a, c), {}});
            pos += c + itemSpacing;
            // The tallest item sets the line's extent; shorter ones stay aligned to the line's
            // start.
            lineSize = std::max(lineSize, a);
            lineEmpty = false;
        }
        // Closes the last line, which the loop leaves open, without line spacing after it. An
        // empty section adds just its insets here.
        along += lineSize + (vertical ? inset.bottom : inset.right);
        double footerAlong = vertical ? footer.height : footer.width;
        if (footerAlong > 0)
            all_.push_back(
                {{s, 0}, swap(along, 0, footerAlong, across), kCollectionElementKindSectionFooter});
        along += footerAlong;
    }
    contentSize_ = vertical ? gfx::Size{across, along} : gfx::Size{along, across};
}

std::vector<LayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const gfx::Rect& rect) const
{
    std::vector<LayoutAttributes> out;
    for (const auto& a : all_) {
        if (a.frame.intersects(rect))
            out.push_back(a);
    }
    return out;
}

std::optional<LayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    for (const auto& a : all_) {
        // The kind has to be checked too, because a section's header and footer carry the same
        // index path as its first item.
        if (a.kind.empty() && a.indexPath == indexPath)
            return a;
    }
    return std::nullopt;
}

} // namespace ui
