/*
 * Builds a plain view out of three image views and a label. The constructor adds them in a fixed
 * order, so later ones lie above earlier ones, and no frames are set here.
 */
#include "composer/GZRecordView.h"

GZRecordView::GZRecordView()
{
    initSubView();
}

std::shared_ptr<GZRecordView> GZRecordView::make()
{
    return std::make_shared<GZRecordView>();
}

void GZRecordView::initSubView()
{
    imageView_ = std::make_shared<ui::ImageView>();
    animatImageView_ = std::make_shared<ui::ImageView>();
    cancelView_ = std::make_shared<ui::ImageView>();
    titleLabel_ = std::make_shared<ui::Label>();
    addSubview(imageView_);
    addSubview(animatImageView_);
    addSubview(cancelView_);
    addSubview(titleLabel_);
}

void GZRecordView::layoutSubviews() { }
