/*
 * Creates a collection view as the controller's main view and connects the controller to it as
 * data source and delegate.
 */
#include "ui/CollectionViewController.h"

#include "ui/Screen.h"

namespace ui {

CollectionViewController::CollectionViewController(std::shared_ptr<CollectionViewLayout> layout)
    : layout_(std::move(layout))
{
}

std::shared_ptr<CollectionView> CollectionViewController::collectionView()
{
    // Called for its effect: collection_ is set in loadView, so it is null until the view has been
    // loaded.
    view();
    return collection_;
}

void CollectionViewController::loadView()
{
    collection_ = std::make_shared<CollectionView>(Screen::main().bounds(), layout_);
    collection_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Needs the controller to be owned by a shared_ptr already, so this cannot run from its
    // constructor.
    auto self = sharedAs<CollectionViewController>();
    collection_->setDataSource(std::weak_ptr<CollectionViewDataSource>(self));
    collection_->setDelegate(std::weak_ptr<CollectionViewDelegate>(self));
    setView(collection_);
}

std::shared_ptr<CollectionViewCell> CollectionViewController::cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath)
{
    // A subclass that keeps this default registers its cell under "Cell".
    return collectionView.dequeueReusableCell("Cell", indexPath);
}

} // namespace ui
