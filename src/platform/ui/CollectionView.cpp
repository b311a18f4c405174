/*
 * Shows the elements a layout object places, keeping views just for those the layout reports for
 * the current bounds. reloadData reads the counts from the data source; layoutSubviews loads them
 * if that has not happened, prepares an invalid layout, recycles views that left and asks the data
 * source for new ones. Views live in visible_ under their kind and index path, an empty kind
 * meaning a cell. The selection is held apart from the views in selected_, so it outlasts a cell
 * that scrolls away.
 */
#include "ui/CollectionView.h"

#include "base/Log.h"
#include "base/RunLoop.h"

#include <algorithm>

namespace ui {

namespace {

// The collection's factories take no identifier.
template <typename View>
typename ReusePool<View>::Factory poolFactory(std::function<std::shared_ptr<View>()> factory)
{
    // Wrapping an empty function would give a factory that looks usable but throws when called, so
    // null is passed on as null.
    if (!factory)
        return nullptr;
    return [factory = std::move(factory)](const std::string&) { return factory(); };
}

} // namespace

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame)
{
    setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView()
{
    // The layout is shared and may have been given to another collection view since. Its back
    // pointer is cleared only while it still points here, which avoids both a dangling pointer and
    // detaching it from its new owner.
    if (layout_ && layout_->collectionView() == this)
        layout_->setCollectionView(nullptr);
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    if (layout_ && layout_->collectionView() == this)
        layout_->setCollectionView(nullptr);
    layout_ = std::move(layout);
    if (layout_) {
        layout_->setCollectionView(this);
        // Placements worked out earlier, perhaps for another view, must not be used here; the next
        // layout pass prepares the layout again.
        layout_->invalidateLayout();
    }
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    delegate_ = delegate;
    // The base class gets the same object, so one delegate serves both scrolling and items.
    ScrollView::setDelegate(delegate);
    if (layout_)
        layout_->invalidateLayout();
}

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    reusableCells_.registerFactory(reuseIdentifier, poolFactory(std::move(factory)));
}

void CollectionView::registerSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, SupplementaryFactory factory)
{
    reusableSupplementaries_[kind].registerFactory(reuseIdentifier, poolFactory(std::move(factory)));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(
    const std::string& reuseIdentifier, const IndexPath&)
{
    if (auto cell = reusableCells_.dequeue(reuseIdentifier))
        return cell;
    // An unknown identifier is logged and answered with a plain cell instead of null, so the data
    // source can use the result unchecked. The supplementary version below does the same.
    base::log(base::LogLevel::Error, "collection: no cell registered for \"", reuseIdentifier, "\"");
    auto cell = std::make_shared<CollectionViewCell>();
    cell->setReuseIdentifier(reuseIdentifier);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath&)
{
    if (auto view = reusableSupplementaries_[kind].dequeue(reuseIdentifier))
        return view;
    base::log(base::LogLevel::Error, "collection: no ", kind, " registered for \"", reuseIdentifier, "\"");
    auto view = std::make_shared<CollectionReusableView>();
    view->setReuseIdentifier(reuseIdentifier);
    return view;
}

void CollectionView::recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view)
{
    view->removeFromSuperview();
    // Selection and highlight are cleared before the cell enters the pool, or the next item to use
    // it would inherit them.
    if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get())) {
        cell->setSelected(false);
        cell->setHighlighted(false);
    }
    // The static cast relies on views stored under an empty kind being cells, which layoutSubviews
    // ensures when it fills visible_.
    if (key.first.empty())
        reusableCells_.enqueue(std::static_pointer_cast<CollectionViewCell>(view));
    else
        reusableSupplementaries_[key.first].enqueue(view);
}

void CollectionView::reloadData()
{
    // Set before the data source is called, so a layout pass that starts while it is counting does
    // not reload again through ensureLoaded.
    loaded_ = true;
    counts_.clear();
    if (auto ds = dataSource_.lock()) {
        long sections = std::max(0L, ds->numberOfSectionsInCollectionView(*this));
        for (long s = 0; s < sections; ++s)
            counts_.push_back(std::max(0L, ds->numberOfItemsInSection(*this, s)));
    }
    // visible_ is emptied before any view is recycled, so code that runs as views leave the
    // hierarchy finds none of the old entries. The clear is needed because a moved-from map has no
    // guaranteed content.
    auto shown = std::move(visible_);
    visible_.clear();
    for (const auto& [key, view] : shown)
        recycle(key, view);
    selected_.clear();
    if (layout_)
        layout_->invalidateLayout();
    setNeedsLayout();
    executeReloadDataHook();
}

// Applies the updates as one full reload, without animation. reloadData drops the selection, so it
// is saved first and put back by position: if a section shrinks from 4 items to 3, a selected item
// 3 is dropped and items 0 to 2 stay selected.
void CollectionView::performBatchUpdates(
    const std::function<void()>& updates, std::function<void(bool)> completion)
{
    if (updates)
        updates();
    auto selection = selected_;
    bool wasLoaded = loaded_;
    // The hook is taken away during the inner reload, so a batch update does not set it off, and
    // is put back afterwards. A moved-from function is not sure to be empty, hence the explicit
    // null.
    auto hook = std::move(reloadDataHook);
    reloadDataHook = nullptr;
    reloadData();
    reloadDataHook = std::move(hook);
    loaded_ = wasLoaded || loaded_;
    for (const auto& ip : selection) {
        if (ip.section < numberOfSections() && ip.item() < numberOfItemsInSection(ip.section))
            selected_.insert(ip);
    }
    // Posted to the main loop, so the completion runs after this call has returned, never inside
    // it.
    if (completion)
        base::RunLoop::main().post([completion] { completion(true); });
}

void CollectionView::ensureLoaded()
{
    if (!loaded_)
        reloadData();
}

long CollectionView::numberOfItemsInSection(long section) const
{
    // A section out of range counts as empty, so callers may pass any number.
    return section >= 0 && section < numberOfSections() ? counts_[static_cast<size_t>(section)] : 0;
}

long long CollectionView::totalDataCount() const
{
    long long total = 0;
    for (long c : counts_)
        total += c;
    return total;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const
{
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (const auto& [key, view] : visible_) {
        if (key.first.empty())
            out.push_back(std::static_pointer_cast<CollectionViewCell>(view));
    }
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> out;
    for (const auto& [key, view] : visible_) {
        if (key.first.empty())
            out.push_back(key.second);
    }
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const
{
    // Finds only items that have a view now; an existing item that is scrolled out gives null.
    auto it = visible_.find({std::string(), indexPath});
    return it == visible_.end() ? nullptr : std::static_pointer_cast<CollectionViewCell>(it->second);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const
{
    if (!layout_)
        return std::nullopt;
    // The 1 by 1 rect can also touch a neighbour or a header, so each candidate is checked for its
    // kind and against the point itself.
    for (const auto& a : layout_->layoutAttributesForElementsInRect({point.x, point.y, 1, 1})) {
        if (a.kind.empty() && a.frame.contains(point))
            return a.indexPath;
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    for (const auto& [key, view] : visible_) {
        if (view.get() == &cell)
            return key.second;
    }
    return std::nullopt;
}

void CollectionView::scrollToItem(const IndexPath& indexPath, bool animated)
{
    // Brings the counts and the layout up to date first, since the frame asked for below comes
    // from the prepared layout.
    layoutIfNeeded();
    if (!layout_)
        return;
    if (auto a = layout_->layoutAttributesForItemAtIndexPath(indexPath))
        scrollRectToVisible(a->frame, animated);
}

void CollectionView::selectItem(const IndexPath& indexPath, bool)
{
    if (!allowsMultipleSelection) {
        for (const auto& other : indexPathsForSelectedItems())
            deselectItem(other, false);
    }
    // An item without a view can be selected too; layoutSubviews marks its cell when it appears.
    // The delegate is not told of selections made through this method.
    selected_.insert(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool)
{
    selected_.erase(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(false);
}

void CollectionView::cellTapped(CollectionViewCell& cell)
{
    // Keeps this view alive to the end of the method, as a delegate callback may release its last
    // other owner.
    auto keep = sharedView();
    auto ip = indexPathForCell(cell);
    if (!ip || !allowsSelection)
        return;
    auto d = delegate_.lock();
    if (allowsMultipleSelection && selected_.count(*ip)) {
        deselectItem(*ip, false);
        if (d)
            d->didDeselectItemAtIndexPath(*this, *ip);
        return;
    }
    // Asked before anything is deselected, so a refusal leaves the selection as it was.
    if (d && !d->shouldSelectItemAtIndexPath(*this, *ip))
        return;
    // Done here and not left to selectItem, which deselects the others without telling the
    // delegate.
    if (!allowsMultipleSelection) {
        for (const auto& other : indexPathsForSelectedItems()) {
            deselectItem(other, false);
            if (d)
                d->didDeselectItemAtIndexPath(*this, other);
        }
    }
    selectItem(*ip, false);
    if (d)
        d->didSelectItemAtIndexPath(*this, *ip);
}

void CollectionView::setBounds(const Rect& bounds)
{
    // The layout is asked before the base class takes the new bounds, so it can still compare them
    // with the old ones. A layout that is already invalid needs no asking.
    if (layout_ && layout_->isValid() && layout_->shouldInvalidateLayoutForBoundsChange(bounds))
        layout_->invalidateLayout();
    ScrollView::setBounds(bounds);
}

void CollectionView::boundsSizeChanged(Size oldSize)
{
    // A new frame (autoresizing, rotation) may move the items as a new bounds size does.
    ScrollView::boundsSizeChanged(oldSize);
    if (layout_ && layout_->isValid() && layout_->shouldInvalidateLayoutForBoundsChange(bounds()))
        layout_->invalidateLayout();
}

void CollectionView::layoutSubviews()
{
    ensureLoaded();
    if (!layout_)
        return;
    if (!layout_->isValid()) {
        // Marked valid before preparing, so an invalidation raised inside prepareLayout is not
        // wiped out and takes effect in the next pass.
        layout_->setValid(bounds().size);
        layout_->prepareLayout();
        setContentSize(layout_->collectionViewContentSize());
    }
    std::vector<LayoutAttributes> wanted = layout_->layoutAttributesForElementsInRect(bounds());
    std::set<Key> keep;
    for (const auto& a : wanted)
        keep.insert({a.kind, a.indexPath});
    // Views that left are recycled before new ones are requested, so a row scrolling in can reuse
    // the cells of the row that just scrolled out. Key and view are copied because erasing
    // destroys the entry.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        auto key = it->first;
        auto view = it->second;
        it = visible_.erase(it);
        recycle(key, view);
    }
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    // New views are added in this order, so a higher zIndex lands on top; the stable sort keeps
    // the layout's own order among equals.
    std::stable_sort(
        wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.zIndex < b.zIndex; });
    for (const auto& a : wanted) {
        Key key{a.kind, a.indexPath};
        auto found = visible_.find(key);
        std::shared_ptr<CollectionReusableView> view;
        if (found != visible_.end()) {
            view = found->second;
        } else if (ds) {
            if (a.kind.empty()) {
                auto cell = ds->cellForItemAtIndexPath(*this, a.indexPath);
                // Cells come out of the pool unselected, so the item's selection is applied again
                // here.
                if (cell)
                    cell->setSelected(selected_.count(a.indexPath) != 0);
                view = cell;
            } else {
                view = ds->viewForSupplementaryElementOfKind(*this, a.kind, a.indexPath);
            }
            // Nothing is recorded for a null view, so the data source is asked for it again at the
            // next pass.
            if (!view)
                continue;
            // Recorded and added before the delegate hears of it, so cellForItemAtIndexPath
            // already finds the cell in willDisplayCell. The layout's frame, alpha and hidden flag
            // are applied only after that call.
            visible_[key] = view;
            addSubview(view);
            if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get()); cell && d)
                d->willDisplayCell(*this, *cell, a.indexPath);
        }
        // Reached with null only when there is no data source: views already shown are still
        // moved, but no new ones are made.
        if (!view)
            continue;
        // Views that have not moved are left alone, which spares them needless frame changes on
        // every scroll step.
        if (!(view->frame() == a.frame))
            view->setFrame(a.frame);
        view->setAlpha(a.alpha);
        view->setHidden(a.hidden);
    }
}

} // namespace ui
