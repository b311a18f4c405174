/*
 * Declares a scroll view that shows items supplied by a data source at the places a layout object
 * computes, with cells and supplementary views taken from reuse pools. Item counts are cached per
 * section, and layouts read them back through numberOfSections and numberOfItemsInSection while
 * they prepare. Factories are registered under a reuse identifier, and the data source dequeues
 * views under the same identifier. A tapped cell reports back through cellTapped, and the delegate
 * interface carries the selection callbacks.
 */
#pragma once

#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewLayout.h"
#include "ui/IndexPath.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

class CollectionView;

// An implementation must supply the item count and the cell; the defaults stand for one section
// without supplementary views.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual long numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual long numberOfItemsInSection(CollectionView&, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, const IndexPath&) = 0;
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView&, const std::string& /*kind*/, const IndexPath&)
    {
        return nullptr;
    }
};

// Extends the scroll delegate, so one object takes both scrolling and selection callbacks. Layouts
// also cast this same object to their own delegate protocols to ask for sizes and spacings.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) { }
    virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) { }
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) { }
};

// Items placed by a layout (a flow layout or the client's own). Only the elements on screen have
// views, dequeued by reuse identifier (and kind, for supplementary views).
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    // Null once the delegate is gone, as only a weak reference is kept; a non-null result keeps
    // the delegate alive while the caller holds it.
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return delegate_.lock(); }

    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    void registerSupplementaryView(
        const std::string& kind, const std::string& reuseIdentifier, SupplementaryFactory factory);
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(
        const std::string& reuseIdentifier, const IndexPath&);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(
        const std::string& kind, const std::string& reuseIdentifier, const IndexPath&);

    void reloadData();
    // Any item or section change: the counts are asked again and the layout recomputed.
    void performBatchUpdates(
        const std::function<void()>& updates, std::function<void(bool)> completion = nullptr);
    // Answers from the cached counts without asking the data source.
    long numberOfSections() const { return static_cast<long>(counts_.size()); }
    long numberOfItemsInSection(long section) const;
    long long totalDataCount() const override;

    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    void scrollToItem(const IndexPath& indexPath, bool animated);

    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    void selectItem(const IndexPath& indexPath, bool animated);
    void deselectItem(const IndexPath& indexPath, bool animated);
    // Copied from an ordered set, so the paths come sorted and without duplicates, not in the
    // order of selection.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }

    void setBounds(const Rect& bounds) override;
    void boundsSizeChanged(Size oldSize) override;
    void layoutSubviews() override;
    void cellTapped(CollectionViewCell& cell);

private:
    using Key = std::pair<std::string, IndexPath>;
    void ensureLoaded();
    void recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view);

    std::shared_ptr<CollectionViewLayout> layout_;
    // Weak because a CollectionViewController owns its collection view and is also its data source
    // and delegate; strong references here would close a cycle and neither object would be freed.
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    // One item count per section: {3, 0, 5} means three sections, the second of them empty.
    std::vector<long> counts_;
    bool loaded_ = false;
    // Cells and supplementary views share this map through their common base. An index path alone
    // would not do as the key, since the layouts give a section's header, footer and first item
    // the same path {s, 0}.
    std::map<Key, std::shared_ptr<CollectionReusableView>> visible_;
    ReusePool<CollectionViewCell> reusableCells_;
    // By kind.
    std::unordered_map<std::string, ReusePool<CollectionReusableView>> reusableSupplementaries_;
    // Holds index paths rather than views, so an entry does not depend on its cell being on
    // screen.
    std::set<IndexPath> selected_;
};

} // namespace ui
