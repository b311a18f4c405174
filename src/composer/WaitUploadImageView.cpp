/*
 * Wraps the upload grid in a scroll view and reports its image count. The grid owns the image
 * list; this view passes images on to it and then posts the new count, so observers need no
 * pointer to either view.
 */
#include "composer/WaitUploadImageView.h"

#include "composer/KRWaitUploadImageView.h"

#include "base/NotificationCenter.h"

class WaitUploadImageView::GridDelegate : public KRWaitUploadImageViewDelegate { };

WaitUploadImageView::WaitUploadImageView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

std::shared_ptr<WaitUploadImageView> WaitUploadImageView::make(ui::Rect frame)
{
    return std::make_shared<WaitUploadImageView>(frame);
}

void WaitUploadImageView::initSubviews()
{
    sv_ = std::make_shared<ui::ScrollView>(bounds());
    addSubview(sv_);
    waitView_ = KRWaitUploadImageView::make(sv_->bounds());
    sv_->addSubview(waitView_);
}

void WaitUploadImageView::setPostViewJump(bool postViewJump)
{
    postViewJump_ = postViewJump;
    // Only true touches the grid: a later false updates the flag but leaves the limit of 3 and the
    // hidden add button in place.
    if (postViewJump) {
        waitView_->imageCount = 3;
        waitView_->setHideAddBtn(true);
    }
}

const std::shared_ptr<WaitUploadImageList>& WaitUploadImageView::imageList() const
{
    return waitView_->imageList();
}

void WaitUploadImageView::addImageOnView(const std::shared_ptr<WaitUploadImage>& image)
{
    waitView_->addImageOnView(image);
    // Comes after the add, so that the count includes the new image.
    announceCount();
}

void WaitUploadImageView::announceCount()
{
    base::NotificationCenter::defaultCenter().post(
        kImageListChange, {}, base::Json{{"NumStr", std::to_string(imageList()->size())}});
}
