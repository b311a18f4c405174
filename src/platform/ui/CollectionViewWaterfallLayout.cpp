/*
 * Places items in columns of equal width, each item going to the column that is shortest so far.
 * prepareLayout walks the sections once and appends headers, items and footers to a single list;
 * the other containers hold positions in that list or bounding rectangles of runs of it, so all of
 * them are rebuilt together. Rectangle queries use the bounding rectangles to skip whole runs, and
 * lookups by item or section go straight to the stored position. Setters store the raw value and
 * invalidate the layout when it changes; unusable numbers are replaced during preparation.
 */
#include "ui/CollectionViewWaterfallLayout.h"

#include "ui/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Number of consecutive elements sharing one bounding rectangle. prepareLayout and the rectangle
// query must use the same value, as a block's elements are found from its index.
constexpr size_t kWaterfallBlock = 20;

// Tells whether a side of an item's size can be used in the aspect ratio: zero, negative, infinite
// and NaN values cannot.
bool waterfallPositive(double v)
{
    return std::isfinite(v) && v > 0;
}

// Sizes from outside: a negative, infinite or NaN spacing or height counts as 0.
double waterfallLength(double v)
{
    return std::isfinite(v) && v > 0 ? v : 0;
}

gfx::EdgeInsets waterfallInsets(const gfx::EdgeInsets& in)
{
    return {waterfallLength(in.top), waterfallLength(in.left), waterfallLength(in.bottom),
        waterfallLength(in.right)};
}

} // namespace

void CollectionViewWaterfallLayout::setColumnCount(long count)
{
    // At least one column, since prepareLayout divides by the count and takes the minimum over the
    // columns.
    count = std::max(1L, count);
    if (count == columnCount_)
        return;
    columnCount_ = count;
    invalidateLayout();
}

void CollectionViewWaterfallLayout::setMinimumColumnSpacing(double spacing)
{
    if (spacing == columnSpacing_)
        return;
    columnSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewWaterfallLayout::setMinimumInteritemSpacing(double spacing)
{
    if (spacing == itemSpacing_)
        return;
    itemSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewWaterfallLayout::setHeaderHeight(double height)
{
    if (height == headerHeight_)
        return;
    headerHeight_ = height;
    invalidateLayout();
}

void CollectionViewWaterfallLayout::setFooterHeight(double height)
{
    if (height == footerHeight_)
        return;
    footerHeight_ = height;
    invalidateLayout();
}

void CollectionViewWaterfallLayout::setSectionInset(const gfx::EdgeInsets& inset)
{
    if (inset == sectionInset_)
        return;
    sectionInset_ = inset;
    invalidateLayout();
}

void CollectionViewWaterfallLayout::setDelegate(std::weak_ptr<CollectionViewDelegateWaterfallLayout> delegate)
{
    delegate_ = std::move(delegate);
    // Remembers that a delegate was given, even after it has died. From then on the layout's own
    // values apply instead of the view's delegate being asked; setting an empty pointer goes back
    // to the view's delegate.
    hasDelegate_ = !delegate_.expired();
    invalidateLayout();
}

// Known only after prepareLayout; an unknown section, or a layout not yet prepared, gives 0.
double CollectionViewWaterfallLayout::columnWidthForSection(long section) const
{
    return section >= 0 && section < static_cast<long>(columnWidths_.size())
        ? columnWidths_[static_cast<size_t>(section)]
        : 0;
}

void CollectionViewWaterfallLayout::prepareLayout()
{
    // Cleared before the check for a view, so a detached layout reports no elements and a zero
    // content size rather than stale ones.
    all_.clear();
    itemsBySection_.clear();
    headers_.clear();
    footers_.clear();
    columnWidths_.clear();
    blockRects_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv)
        return;
    // Held while it is asked, whichever way it answers.
    std::shared_ptr<CollectionViewDelegate> viewDelegate = cv->collectionDelegate();
    std::shared_ptr<CollectionViewDelegateWaterfallLayout> own = delegate_.lock();
    // The layout's own delegate comes first. Without one, the collection view's delegate is used
    // if it implements the waterfall protocol, and d is null otherwise.
    CollectionViewDelegateWaterfallLayout* d = hasDelegate_
        ? own.get()
        : dynamic_cast<CollectionViewDelegateWaterfallLayout*>(viewDelegate.get());
    double width = waterfallLength(cv->bounds().width());
    long sections = cv->numberOfSections();
    itemsBySection_.resize(static_cast<size_t>(sections));
    headers_.resize(static_cast<size_t>(sections));
    footers_.resize(static_cast<size_t>(sections));
    std::vector<double> columns(static_cast<size_t>(columnCount_));
    double top = 0;
    for (long s = 0; s < sections; ++s) {
        gfx::EdgeInsets inset = sectionInset_;
        double columnSpacing = columnSpacing_, itemSpacing = itemSpacing_;
        double header = headerHeight_, footer = footerHeight_;
        if (d) {
            if (auto i = d->insetForSectionAtIndex(*cv, *this, s))
                inset = *i;
            if (double v = d->minimumColumnSpacingForSectionAtIndex(*cv, *this, s); v >= 0)
                columnSpacing = v;
            if (double v = d->minimumInteritemSpacingForSectionAtIndex(*cv, *this, s); v >= 0)
                itemSpacing = v;
            if (double v = d->heightForHeaderInSection(*cv, *this, s); v >= 0)
                header = v;
            if (double v = d->heightForFooterInSection(*cv, *this, s); v >= 0)
                footer = v;
        }
        // Cleaned after the choice above. An infinite spacing from the delegate replaces the
        // layout's value and then counts as 0, while NaN fails the v >= 0 test and leaves the
        // layout's value in place.
        inset = waterfallInsets(inset);
        columnSpacing = waterfallLength(columnSpacing);
        itemSpacing = waterfallLength(itemSpacing);
        header = waterfallLength(header);
        footer = waterfallLength(footer);

        if (header > 0) {
            // Stores the position the header is about to take in all_; a section without a header
            // keeps an empty entry.
            headers_[static_cast<size_t>(s)] = all_.size();
            all_.push_back({{s, 0}, {0, top, width, header}, kCollectionElementKindSectionHeader});
        }
        top += header + inset.top;
        // Every section starts with level columns below its header and top inset, so sections
        // never interlock.
        std::fill(columns.begin(), columns.end(), top);

        // With a width of 320, side insets of 10 and two columns spaced by 10, each is (320 - 20 -
        // 10) / 2 = 145 wide, at x 10 and 165. If insets and spacing use up the width, the result
        // is 0 rather than negative.
        double columnWidth = waterfallLength(
            (width - inset.left - inset.right - static_cast<double>(columnCount_ - 1) * columnSpacing)
            / static_cast<double>(columnCount_));
        columnWidths_.push_back(columnWidth);
        long items = cv->numberOfItemsInSection(s);
        auto& sectionItems = itemsBySection_[static_cast<size_t>(s)];
        sectionItems.reserve(static_cast<size_t>(items));
        for (long i = 0; i < items; ++i) {
            gfx::Size size = d ? d->sizeForItemAtIndexPath(*cv, *this, {s, i}) : gfx::Size{};
            // Square unless the delegate gives a usable size.
            double height = columnWidth;
            if (waterfallPositive(size.width) && waterfallPositive(size.height)) {
                // The size serves only as an aspect ratio: 100 by 200 in a column 145 wide becomes
                // 290 high. Dividing by a tiny width can overflow, in which case the item stays
                // square.
                height = size.height * columnWidth / size.width;
                if (!std::isfinite(height))
                    height = columnWidth;
            }
            // The shortest column, the leftmost of equals.
            size_t column = static_cast<size_t>(std::min_element(columns.begin(), columns.end()) - columns.begin());
            double x = inset.left + static_cast<double>(column) * (columnWidth + columnSpacing);
            sectionItems.push_back(all_.size());
            all_.push_back({{s, i}, {x, columns[column], columnWidth, height}, {}});
            // With a spacing of 10 and a top of 0, a 290-high item brings column 0 to 300 and a
            // 145-high one brings column 1 to 155, so the third item goes to column 1.
            columns[column] += height + itemSpacing;
        }
        double longest = *std::max_element(columns.begin(), columns.end());
        // Each item leaves spacing below it, which has to come off after the last one: columns at
        // 300 and 155 end the items at 290. Without items no spacing was added, so none is
        // removed.
        top = (items > 0 ? longest - itemSpacing : longest) + inset.bottom;
        if (footer > 0) {
            footers_[static_cast<size_t>(s)] = all_.size();
            all_.push_back({{s, 0}, {0, top, width, footer}, kCollectionElementKindSectionFooter});
        }
        top += footer;
    }
    contentSize_ = {width, top};
    // Groups the finished list by position: 45 elements give blocks 0-19, 20-39 and 40-44. This
    // has to come after the last element is appended, as blocks may span sections.
    for (size_t start = 0; start < all_.size(); start += kWaterfallBlock) {
        gfx::Rect covered = all_[start].frame;
        for (size_t j = start + 1; j < std::min(all_.size(), start + kWaterfallBlock); ++j)
            covered = covered.united(all_[j].frame);
        blockRects_.push_back(covered);
    }
}

std::vector<LayoutAttributes> CollectionViewWaterfallLayout::layoutAttributesForElementsInRect(
    const gfx::Rect& rect) const
{
    std::vector<LayoutAttributes> out;
    for (size_t b = 0; b < blockRects_.size(); ++b) {
        // If the rectangle misses the block's bounding rectangle it misses the frames inside, so
        // they need no test. A hit proves nothing for a single element, hence the second test
        // below.
        if (!blockRects_[b].intersects(rect))
            continue;
        size_t end = std::min(all_.size(), (b + 1) * kWaterfallBlock);
        for (size_t j = b * kWaterfallBlock; j < end; ++j) {
            if (all_[j].frame.intersects(rect))
                out.push_back(all_[j]);
        }
    }
    return out;
}

std::optional<LayoutAttributes> CollectionViewWaterfallLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    // Index paths can be older than the last preparation, so both section and item are checked
    // against what was laid out, not against the view's current counts.
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(itemsBySection_.size()))
        return std::nullopt;
    const auto& items = itemsBySection_[static_cast<size_t>(indexPath.section)];
    long item = indexPath.item();
    if (item < 0 || item >= static_cast<long>(items.size()))
        return std::nullopt;
    return all_[items[static_cast<size_t>(item)]];
}

std::optional<LayoutAttributes> CollectionViewWaterfallLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, long section) const
{
    // A kind other than header or footer selects no list and gives no attributes.
    const std::vector<std::optional<size_t>>* index = kind == kCollectionElementKindSectionHeader ? &headers_
        : kind == kCollectionElementKindSectionFooter                                             ? &footers_
                                                                                                  : nullptr;
    if (!index || section < 0 || section >= static_cast<long>(index->size()))
        return std::nullopt;
    const auto& at = (*index)[static_cast<size_t>(section)];
    // Empty when the section's header or footer had no height and so was not placed.
    return at ? std::optional<LayoutAttributes>(all_[*at]) : std::nullopt;
}

bool CollectionViewWaterfallLayout::shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) const
{
    CollectionView* cv = collectionView();
    // Only the width matters, since column widths and all frames follow from it; a change of
    // height or scroll position keeps the layout. The comparison is with the view's current
    // bounds, not the prepared size the base class uses, so it can be true only while the view
    // still has its old width.
    return cv && cv->bounds().width() != newBounds.width();
}

} // namespace ui
