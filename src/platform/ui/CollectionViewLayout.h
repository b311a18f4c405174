#pragma once

#include "gfx/Geometry.h"
#include "ui/IndexPath.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where one cell or supplementary view goes.
struct LayoutAttributes {
    IndexPath indexPath;
    gfx::Rect frame;
    std::string kind; // empty for a cell
    int zIndex = 0;
    double alpha = 1;
    bool hidden = false;
};

// Places a collection view's items. Subclasses compute in prepareLayout (asked again after
// invalidateLayout) and answer by rectangle; the collection view keeps them for the layout's life.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    virtual void prepareLayout() { }
    virtual gfx::Size collectionViewContentSize() const = 0;
    virtual std::vector<LayoutAttributes> layoutAttributesForElementsInRect(const gfx::Rect& rect) const = 0;
    // By default looked up among the elements of the whole content.
    virtual std::optional<LayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const;
    // Asked when the view's bounds change size; by default any size other than the one prepared for.
    virtual bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) const;

    void invalidateLayout();
    bool isValid() const { return valid_; }
    // Called by the collection view as it prepares the layout for bounds of this size.
    void setValid(gfx::Size boundsSize)
    {
        valid_ = true;
        preparedSize_ = boundsSize;
    }
    // The bounds' size the layout was last prepared for.
    gfx::Size preparedSize() const { return preparedSize_; }
    // The collection view using the layout (not owned; it detaches itself).
    CollectionView* collectionView() const { return collectionView_; }
    void setCollectionView(CollectionView* view) { collectionView_ = view; }

private:
    CollectionView* collectionView_ = nullptr;
    bool valid_ = false;
    gfx::Size preparedSize_;
};

} // namespace ui
