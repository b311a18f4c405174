#pragma once

#include "composer/public/ComposerViewDelegates.h"
#include "composer/public/WaitUploadImage.h"

#include "ui/Button.h"
#include "ui/View.h"

#include <memory>

// A grid of picked pictures, four to a row, each with a delete button and a spinner until its upload
// ends, then an add button. Every picture added is uploaded at once.
class KRWaitUploadImageView : public ui::View {
public:
    explicit KRWaitUploadImageView(ui::Rect frame);
    static std::shared_ptr<KRWaitUploadImageView> make(ui::Rect frame);

    const std::shared_ptr<WaitUploadImageList>& imageList() const { return imageList_; }
    // How many pictures the grid takes; 0 counts as 9 when a picture is added.
    int imageCount = 9;
    // True leaves out the upload spinner.
    bool waitCircleView = false;
    bool hideAddBtn() const { return hideAddBtn_; }
    void setHideAddBtn(bool hide);
    const std::shared_ptr<ui::Button>& addPhoto() const { return addPhoto_; }
    // What the grid's content needs, set by every layout.
    ui::Size contentSize() const { return contentSize_; }

    // Adds and uploads one picture; a full grid or a record without a full picture is ignored.
    void addImageOnView(const std::shared_ptr<WaitUploadImage>& image);

    std::weak_ptr<KRWaitUploadImageViewDelegate> delegate;

private:
    void initSubviews();
    void layoutGrid();
    void addPhotoTapped();
    // The delete button's picture: the first record whose button holds it.
    void removePicture(const ui::View& deleteButton);

    std::shared_ptr<WaitUploadImageList> imageList_ = std::make_shared<WaitUploadImageList>();
    bool hideAddBtn_ = false;
    std::shared_ptr<ui::Button> addPhoto_;
    ui::Size contentSize_;
};
