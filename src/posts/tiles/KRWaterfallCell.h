#pragma once

#include "models/posts/Post.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

class KRWaterfallMangerView;

// The older picture tile: the time over a white card with the preview picture, the avatar and the
// title. Nothing creates it through its own initialiser; its maker calls initSubviews.
// kept-uncalled: the older tile, built whole; the picture channel lays out the newer one
class KRWaterfallCell : public ui::View {
public:
    using ui::View::View;

    std::shared_ptr<Post> post;
    std::weak_ptr<KRWaterfallMangerView> managerView;

    void initSubviews();
    void layoutSubviews() override;
    void showManagerView();

    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::View> bgView() const { return bgView_; }
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<ui::ImageView> head() const { return head_; }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_; }

private:
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> nameLabel_;
};
