#pragma once

#include "models/posts/Post.h"

#include "ui/CollectionViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>

class LNVCollectionViewWaterfallCell;
class KRWaterfallMangerView;

// Told of taps and long presses on a picture tile.
class LNVCollectionViewWaterfallCellDelegate {
public:
    virtual ~LNVCollectionViewWaterfallCellDelegate() = default;
    virtual bool respondsToCollectionViewWaterfallCellDidClicked() const { return true; }
    virtual void collectionViewWaterfallCellDidClicked(LNVCollectionViewWaterfallCell& /*cell*/) { }
    virtual bool respondsToCollectionViewWaterfallCellDidLongPressed() const { return true; }
    // Sent on every step of the long press, so more than once per press.
    virtual void collectionViewWaterfallCellDidLongPressed(LNVCollectionViewWaterfallCell& /*cell*/) { }
};

// A tile of a picture channel's waterfall: the time above it, the first picture with the praise and
// comment counts on a dark strip, up to two lines of description, and the author. It lays itself out
// in whatever bounds the waterfall gives it and refills every view from `post` at each layout.
class LNVCollectionViewWaterfallCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "WaterfallCell";

    explicit LNVCollectionViewWaterfallCell(ui::Rect frame = {});

    // The card's height under its picture for a description drawn this high.
    static double underPicture(double descriptionHeight);

    std::shared_ptr<Post> post;
    // Shows `shown` from the next layout on; the tile keeps it for the taps.
    void configure(const std::shared_ptr<Post>& shown)
    {
        post = shown;
        setNeedsLayout();
    }
    std::weak_ptr<LNVCollectionViewWaterfallCellDelegate> delegate;
    std::weak_ptr<KRWaterfallMangerView> managerView;

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void tap();
    void press();
    // Lays the shared praise bar over this tile.
    void showManagerView();

    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::ImageView> bgView() const { return bgView_; }
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<ui::ImageView> head() const { return head_; }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_; }
    std::shared_ptr<ui::View> prizeBgView() const { return prizeBgView_; }
    std::shared_ptr<ui::Label> prizeLabel() const { return prizeLabel_; }
    std::shared_ptr<ui::Label> commentLabel() const { return commentLabel_; }
    std::shared_ptr<ui::Label> descLabel() const { return descLabel_; }
    std::shared_ptr<ui::View> lineView() const { return lineView_; }

private:
    void initSubviews();

    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::View> prizeBgView_;
    std::shared_ptr<ui::Label> prizeLabel_;
    std::shared_ptr<ui::Label> commentLabel_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::View> lineView_;
    bool recognizersAdded_ = false;
};
