#pragma once

#include "composer/public/WaitUploadImage.h"

#include "ui/ScrollView.h"
#include "ui/View.h"

#include <memory>

class KRWaitUploadImageView;

class WaitUploadImageDelegate {
public:
    virtual ~WaitUploadImageDelegate() = default;
    virtual void waitUploadImageViewdidClickedAddPhotoBtn() = 0;
};

// The reply boxes' strip of pictures waiting for upload: the picture grid inside a scroll view. Every
// picture added or removed is announced with the new count.
class WaitUploadImageView : public ui::View {
public:
    // Posted after every picture added or removed; user info "NumStr": the count as decimal text.
    static constexpr const char* kImageListChange = "WaitUploadImageView_ImageList_Change";
    // Posted by the grid after each picture's upload ended with a tag; no object, no user info.
    static constexpr const char* kImageUploadSuccess = "WaitUploadImageView_Image_uploadSusccess";

    explicit WaitUploadImageView(ui::Rect frame);
    static std::shared_ptr<WaitUploadImageView> make(ui::Rect frame);

    // The post page's mode: three pictures at most and no add button.
    bool postViewJump() const { return postViewJump_; }
    void setPostViewJump(bool postViewJump);

    // Hands the picture to the grid (which uploads it), then announces the count.
    void addImageOnView(const std::shared_ptr<WaitUploadImage>& image);

    // The grid's own list, not a copy.
    const std::shared_ptr<WaitUploadImageList>& imageList() const;

    const std::shared_ptr<ui::ScrollView>& sv() const { return sv_; }
    const std::shared_ptr<KRWaitUploadImageView>& waitView() const { return waitView_; }

    std::weak_ptr<WaitUploadImageDelegate> delegate;

private:
    class GridDelegate;

    void initSubviews();
    void announceCount();

    bool postViewJump_ = false;
    std::shared_ptr<ui::ScrollView> sv_;
    std::shared_ptr<KRWaitUploadImageView> waitView_;
    std::shared_ptr<GridDelegate> gridDelegate_;
};
