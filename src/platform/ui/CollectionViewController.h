#pragma once

#include "ui/CollectionView.h"
#include "ui/ViewController.h"

#include <memory>

namespace ui {

// A screen whose view is its collection view, made with the layout given here, and that is the
// view's data source and delegate. A subclass that also answers a layout's delegate protocol (the
// flow layout's, the waterfall's) is asked by that layout through the collection view.
class CollectionViewController : public ViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegate {
public:
    explicit CollectionViewController(std::shared_ptr<CollectionViewLayout> layout);

    // Loads the view when needed.
    std::shared_ptr<CollectionView> collectionView();
    std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }

    void loadView() override;

    long numberOfItemsInSection(CollectionView&, long) override { return 0; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(
        CollectionView& collectionView, const IndexPath& indexPath) override;

private:
    std::shared_ptr<CollectionViewLayout> layout_;
    std::shared_ptr<CollectionView> collection_;
};

} // namespace ui
