/*
 * Draws a picture tile with the time above a bordered card, and an avatar and title along the
 * card's foot. initSubviews must run once before the tile can show anything; layoutSubviews then
 * sets both the frames and the contents from the current post. showManagerView puts the shared
 * action bar over the tile.
 */
#include "posts/tiles/KRWaterfallCell.h"

#include "posts/public/KRWaterfallMangerView.h"
#include "posts/rows/PostRowParts.h"

#include "core/net/ApiUrl.h"

#include "kits/ImageCache.h"

void KRWaterfallCell::initSubviews()
{
    setBackgroundColor(gfx::Color::rgb(236, 239, 242));
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(gfx::Font::systemFont(10));
    timeLabel_->setTextColor(gfx::Color::rgb(171, 173, 177));
    addSubview(timeLabel_);

    bgView_ = std::make_shared<ui::View>();
    bgView_->setBackgroundColor(gfx::Color::white(1));
    bgView_->setCornerRadius(4);
    bgView_->setBorderColor(gfx::Color::rgb(181, 181, 182));
    bgView_->setBorderWidth(0.5);
    bgView_->setClipsToBounds(true);
    addSubview(bgView_);
    imageView_ = std::make_shared<ui::ImageView>();
    bgView_->addSubview(imageView_);

    head_ = std::make_shared<ui::ImageView>();
    head_->setCornerRadius(8);
    head_->setClipsToBounds(true);
    addSubview(head_);
    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->setFont(gfx::Font::systemFont(10));
    nameLabel_->setTextColor(gfx::Color::black());
    addSubview(nameLabel_);
}

void KRWaterfallCell::layoutSubviews()
{
    // A layout pass can come before initSubviews, when none of the views exist yet.
    if (!timeLabel_)
        return;
    const double width = bounds().width();
    const double height = bounds().height();
    timeLabel_->setFrame({0, 0, width, 20});
    timeLabel_->setText(post ? post->createTime : std::string());
    // In a tile 200 high the card takes the 180 below the time, and the picture the top 155 of
    // that. The last 25 are left for the avatar and title, which belong to the tile and not to the
    // card, so their positions count from the tile's top.
    bgView_->setFrame({0, 20, width, height - 20});
    imageView_->setFrame({0, 0, width, bgView_->bounds().height() - 25});
    // Without a post, both images are asked for with id 0 and the placeholder is passed along.
    kits::setImage(*imageView_,
        ApiUrl::getImageUrlStrFromID(
            post ? post->preImageId : 0, static_cast<int32_t>(2 * imageView_->frame().width())),
        PostRowParts::image("default_bg.png"));
    head_->setFrame({5, height - 21, 16, 16});
    kits::setImage(*head_, ApiUrl::getImageUrlStrFromID(post ? post->userImageId : 0, 32),
        PostRowParts::image("nm.png"));
    nameLabel_->setFrame({28, height - 25, width - 33, 25});
    nameLabel_->setText(post ? post->title.value_or("") : std::string());
}

void KRWaterfallCell::showManagerView()
{
    // Held weakly, since the bar is shared by all tiles and does not belong to this one.
    managerView = KRWaterfallMangerView::showOn(*this, post);
}
