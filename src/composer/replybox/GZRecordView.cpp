/*
 * Builds the recording display once in the constructor and places its parts at each layout from
 * the view's bounds. The microphone and the level animation share the upper band, the cancel image
 * spans that same band and starts hidden, and the title lies below.
 */
#include "composer/replybox/GZRecordView.h"
#include "core/util/QLLocalizable.h"

#include <cstdio>

namespace {

// A picture that cannot be found gives an empty image, so the display is still built.
gfx::Image recordImage(const std::string& name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

} // namespace

GZRecordView::GZRecordView()
{
    initSubView();
    setBackgroundColor(ui::Color::black());
    setAlpha(0.7);
}

std::shared_ptr<GZRecordView> GZRecordView::make()
{
    return std::make_shared<GZRecordView>();
}

void GZRecordView::initSubView()
{
    imageView_ = std::make_shared<ui::ImageView>(recordImage("3.0_recorder.png"));
    addSubview(imageView_);

    animatImageView_ = std::make_shared<ui::ImageView>();
    for (int level = 1; level <= 7; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "3.0_v%d.png", level);
        animatImageView_->animationImages.push_back(recordImage(name));
    }
    animatImageView_->animationDuration = 1;
    animatImageView_->animationRepeatCount = 0;
    addSubview(animatImageView_);
    animatImageView_->startAnimating();

    cancelView_ = std::make_shared<ui::ImageView>(recordImage("3.0_cancel"));
    cancelView_->setHidden(true);
    addSubview(cancelView_);

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setText(localized("松开手指，取消发送"));
    titleLabel_->setTextColor(ui::Color::white(1));
    titleLabel_->setTintColor(ui::Color::white(1));
    addSubview(titleLabel_);
}

void GZRecordView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // In a view of 160 by 160 the band runs from 40 to 120, the microphone spans 10 to 80, the
    // animation 80 to 150, and the title starts at 130.
    const double top = h / 8 + 20;
    imageView_->setFrame({10, top, w / 2 - 10, h / 2});
    animatImageView_->setFrame({imageView_->frame().maxX(), top, w / 2 - 10, h / 2});
    titleLabel_->setFrame({20, 3 * h / 4 + 10, w - 40, h / 4 - 20});
    cancelView_->setFrame({0, top, w, h / 2});
}
