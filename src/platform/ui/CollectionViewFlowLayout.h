#pragma once

#include "ui/CollectionViewLayout.h"
#include "ui/ScrollView.h"

#include <vector>

namespace ui {

class CollectionView;

// Sizes asked per item or section; negative (or a negative width) means "not answered": the
// layout's own value applies.
class CollectionViewDelegateFlowLayout {
public:
    virtual ~CollectionViewDelegateFlowLayout() = default;
    virtual gfx::Size sizeForItemAtIndexPath(CollectionView&, const IndexPath&) { return {-1, -1}; }
    virtual std::optional<gfx::EdgeInsets> insetForSectionAtIndex(CollectionView&, long)
    {
        return std::nullopt;
    }
    virtual double minimumLineSpacingForSectionAtIndex(CollectionView&, long) { return -1; }
    virtual double minimumInteritemSpacingForSectionAtIndex(CollectionView&, long) { return -1; }
    virtual gfx::Size referenceSizeForHeaderInSection(CollectionView&, long) { return {-1, -1}; }
    virtual gfx::Size referenceSizeForFooterInSection(CollectionView&, long) { return {-1, -1}; }
};

enum class ScrollDirection { Vertical, Horizontal };

// Items in lines: across the scrolling direction they fill a line from the start with at least the
// interitem spacing, then the next line follows at the line spacing. Headers and footers span the
// width (or height) of their section.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    gfx::Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    gfx::EdgeInsets sectionInset;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    gfx::Size headerReferenceSize;
    gfx::Size footerReferenceSize;

    void prepareLayout() override;
    gfx::Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<LayoutAttributes> layoutAttributesForElementsInRect(const gfx::Rect& rect) const override;
    std::optional<LayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;

private:
    std::vector<LayoutAttributes> all_;
    gfx::Size contentSize_;
};

} // namespace ui
