/*
 * Declares the reusable view base and the cell built on it. The base carries the identifier a view
 * is pooled under and a hook for clearing old content; the cell adds a content view, an optional
 * selected background, and the touch tracking that drives highlighting and taps.
 */
#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {

class CollectionView;

// A view a collection view places and reuses: cells and supplementary views (headers, footers).
class CollectionReusableView : public View {
public:
    using View::View;
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
    // Does nothing here, and CollectionViewCell does not override it; a subclass can reset what it
    // showed for its previous item.
    virtual void prepareForReuse() { }

private:
    std::string reuseIdentifier_;
};

// An item of a collection view; the client's content goes into contentView.
class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(Rect frame = {});

    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackground_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    bool isSelected() const { return selected_; }
    // Changes only the cell's flag and background; the collection view's own set of selected index
    // paths is not touched.
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    void update();
    std::shared_ptr<CollectionView> collectionView() const;

    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> selectedBackground_;
    bool selected_ = false;
    bool highlighted_ = false;
    // True between a touch's beginning and its end or cancellation, if the cell took that touch
    // for selection.
    bool tracking_ = false;
};

} // namespace ui
