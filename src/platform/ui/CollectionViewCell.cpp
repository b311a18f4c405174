/*
 * Turns touches on a cell into highlighting and taps, and keeps an optional background view in
 * step with the cell's state. Each change of the selected or highlighted flag goes through update,
 * which adds or removes that background. A touch is tracked from its beginning to its end or
 * cancellation, and a completed tap is passed to the enclosing collection view, which is found by
 * walking up the superviews.
 */
#include "ui/CollectionViewCell.h"

#include "ui/CollectionView.h"

namespace ui {

CollectionViewCell::CollectionViewCell(Rect frame)
    : CollectionReusableView(frame)
{
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    // The old background must leave the hierarchy before its pointer is replaced, or it would stay
    // behind as a subview nobody updates.
    if (selectedBackground_)
        selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(view);
    update();
}

void CollectionViewCell::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    update();
}

void CollectionViewCell::update()
{
    if (!selectedBackground_)
        return;
    if (selected_ || highlighted_) {
        selectedBackground_->setFrame(bounds());
        // Index 0 puts the background behind contentView. The superview check avoids inserting it
        // again when, for example, a highlighted cell also becomes selected.
        if (!selectedBackground_->superview())
            insertSubview(selectedBackground_, 0);
    } else {
        selectedBackground_->removeFromSuperview();
    }
}

void CollectionViewCell::layoutSubviews()
{
    contentView_->setFrame(bounds());
    if (selectedBackground_)
        selectedBackground_->setFrame(bounds());
}

std::shared_ptr<CollectionView> CollectionViewCell::collectionView() const
{
    for (View* v = superviewPointer(); v; v = v->superviewPointer()) {
        // The nearest enclosing collection view wins, which matters when one is nested in
        // another's cell.
        if (auto* cv = dynamic_cast<CollectionView*>(v))
            return std::static_pointer_cast<CollectionView>(cv->sharedView());
    }
    return nullptr;
}

void CollectionViewCell::touchesBegan(const Touch& touch)
{
    auto cv = collectionView();
    // Without tracking_ set, the later end or cancellation of this touch also goes to View, so one
    // touch is handled by one side throughout.
    if (!cv || !cv->allowsSelection) {
        View::touchesBegan(touch);
        return;
    }
    tracking_ = true;
    setHighlighted(true);
}

void CollectionViewCell::touchesEnded(const Touch& touch)
{
    if (!tracking_) {
        View::touchesEnded(touch);
        return;
    }
    tracking_ = false;
    setHighlighted(false);
    // Looked up again because the cell may have left its collection view during the touch. A
    // release outside the bounds clears the highlight but does not count as a tap.
    if (auto cv = collectionView(); cv && bounds().contains(touch.locationIn(this)))
        cv->cellTapped(*this);
}

void CollectionViewCell::touchesCancelled(const Touch& touch)
{
    if (!tracking_) {
        View::touchesCancelled(touch);
        return;
    }
    tracking_ = false;
    setHighlighted(false);
}

} // namespace ui
