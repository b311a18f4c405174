#include "composer/KRWaitUploadImageView.h"

KRWaitUploadImageView::KRWaitUploadImageView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

std::shared_ptr<KRWaitUploadImageView> KRWaitUploadImageView::make(ui::Rect frame)
{
    return std::make_shared<KRWaitUploadImageView>(frame);
}

void KRWaitUploadImageView::initSubviews()
{
    addPhoto_ = ui::Button::make();
    addSubview(addPhoto_);
}

void KRWaitUploadImageView::setHideAddBtn(bool hide)
{
    hideAddBtn_ = hide;
    addPhoto_->setHidden(hide);
}

void KRWaitUploadImageView::addImageOnView(const std::shared_ptr<WaitUploadImage>& image)
{
    const size_t capacity = imageCount == 0 ? 9 : static_cast<size_t>(imageCount);
    if (imageList_->size() >= capacity || !image || image->fullImage.isNull())
        return;
    imageList_->push_back(image);
}

void KRWaitUploadImageView::layoutGrid() { }

void KRWaitUploadImageView::removePicture(const ui::Button&) { }
