/*
 * Wraps the picture grid in a scroll view and stands between the grid and the strip's own
 * delegate. Pictures come in through addImageOnView and their removal is reported by the grid's
 * callback; both paths first fit the scroll view to the grid's content size and then post the new
 * count. The grid keeps the list, so the strip stores no count of its own.
 */
#include "composer/replybox/WaitUploadImageView.h"

#include "composer/tools/KRWaitUploadImageView.h"

#include "base/NotificationCenter.h"

// The strip owns this, and the grid holds it weakly: it never outlives the strip it reports to.
class WaitUploadImageView::GridDelegate : public KRWaitUploadImageViewDelegate {
public:
    explicit GridDelegate(WaitUploadImageView& owner)
        : owner_(owner)
    {
    }
    void waitUploadImageviewDidClickedAddPhotoBtn() override
    {
        // The client is held weakly too: once it is gone, a tap on the add button does nothing.
        if (auto delegate = owner_.delegate.lock())
            delegate->waitUploadImageViewdidClickedAddPhotoBtn();
    }
    void waitUploadImageviewDidRemovedPhotoBtn() override
    {
        owner_.sv_->setContentSize(owner_.waitView_->contentSize());
        owner_.announceCount();
    }

private:
    WaitUploadImageView& owner_;
};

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
    sv_->setBackgroundColor(gfx::Color::clear());
    sv_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(sv_);
    waitView_ = KRWaitUploadImageView::make(sv_->bounds());
    // Kept in a member because the grid's weak pointer alone would let it be destroyed when this
    // method returns. Its constructor only stores the reference, as the strip itself is still
    // being constructed here.
    gridDelegate_ = std::make_shared<GridDelegate>(*this);
    waitView_->delegate = gridDelegate_;
    sv_->addSubview(waitView_);
}

void WaitUploadImageView::setPostViewJump(bool postViewJump)
{
    postViewJump_ = postViewJump;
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
    sv_->setContentSize(waitView_->contentSize());
    // Announced even when the grid refused the picture: the count is the news.
    announceCount();
}

void WaitUploadImageView::announceCount()
{
    base::NotificationCenter::defaultCenter().post(
        kImageListChange, {}, base::Json{{"NumStr", std::to_string(imageList()->size())}});
}
