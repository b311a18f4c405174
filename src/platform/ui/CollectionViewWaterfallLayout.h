#pragma once

#include "ui/CollectionViewLayout.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class CollectionView;
class CollectionViewWaterfallLayout;

// What the waterfall layout asks per item and section. Only the item size is required; it is an
// aspect ratio, scaled to the column width. Negative answers (and nullopt) mean "not answered": the
// layout's own value applies.
class CollectionViewDelegateWaterfallLayout {
public:
    virtual ~CollectionViewDelegateWaterfallLayout() = default;
    virtual gfx::Size sizeForItemAtIndexPath(
        CollectionView&, CollectionViewWaterfallLayout&, const IndexPath&) = 0;
    virtual double heightForHeaderInSection(CollectionView&, CollectionViewWaterfallLayout&, long)
    {
        return -1;
    }
    virtual double heightForFooterInSection(CollectionView&, CollectionViewWaterfallLayout&, long)
    {
        return -1;
    }
    virtual std::optional<gfx::EdgeInsets> insetForSectionAtIndex(
        CollectionView&, CollectionViewWaterfallLayout&, long)
    {
        return std::nullopt;
    }
    virtual double minimumColumnSpacingForSectionAtIndex(CollectionView&, CollectionViewWaterfallLayout&, long)
    {
        return -1;
    }
    virtual double minimumInteritemSpacingForSectionAtIndex(
        CollectionView&, CollectionViewWaterfallLayout&, long)
    {
        return -1;
    }
};

// Items in columns of equal width, each placed at the foot of the shortest column (the leftmost of
// equals), its height scaled from its size to the column width. A section is its header (the whole
// width), the inset columns, then its footer. An item whose size has a side that is not a positive
// finite number is placed as a square of the column width, so an unknown picture size still gets a
// tile.
//
// The delegate is the one set here, else the collection view's delegate when it answers the
// protocol. Changing any property invalidates the layout.
class CollectionViewWaterfallLayout : public CollectionViewLayout {
public:
    long columnCount() const { return columnCount_; }
    // At least 1.
    void setColumnCount(long count);
    double minimumColumnSpacing() const { return columnSpacing_; }
    void setMinimumColumnSpacing(double spacing);
    // Between items of one column.
    double minimumInteritemSpacing() const { return itemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    double headerHeight() const { return headerHeight_; }
    void setHeaderHeight(double height);
    double footerHeight() const { return footerHeight_; }
    void setFooterHeight(double height);
    gfx::EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const gfx::EdgeInsets& inset);

    void setDelegate(std::weak_ptr<CollectionViewDelegateWaterfallLayout> delegate);

    // The width of one column of a section as last laid out (0 before).
    double columnWidthForSection(long section) const;

    void prepareLayout() override;
    gfx::Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<LayoutAttributes> layoutAttributesForElementsInRect(const gfx::Rect& rect) const override;
    std::optional<LayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::optional<LayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, long section) const;
    // Only a new width moves the columns.
    bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) const override;

private:
    long columnCount_ = 2;
    double columnSpacing_ = 10;
    double itemSpacing_ = 10;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    gfx::EdgeInsets sectionInset_;
    std::weak_ptr<CollectionViewDelegateWaterfallLayout> delegate_;
    bool hasDelegate_ = false;

    // Every element, with the items of each section and the headers and footers found by index.
    std::vector<LayoutAttributes> all_;
    std::vector<std::vector<size_t>> itemsBySection_;
    std::vector<std::optional<size_t>> headers_, footers_;
    std::vector<double> columnWidths_;
    // all_ in runs of kBlock with the rectangle covering each run, so a query skips what is off screen.
    std::vector<gfx::Rect> blockRects_;
    gfx::Size contentSize_;
};

} // namespace ui
