#pragma once

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// The one-line comment box over a screenshot of a community-site page opened from a post. It lies
// over the whole window on a dimmed background.
class KRVSuperPVReplyView : public ui::View, public ui::TextFieldDelegate {
public:
    KRVSuperPVReplyView();

    // The screen its toasts show on.
    void setDelegate(const std::shared_ptr<ui::ViewController>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    const std::string& postId() const { return postId_; }
    void setPostId(std::string postId) { postId_ = std::move(postId); }
    const gfx::Image& image() const { return image_; }
    void setImage(gfx::Image image) { image_ = std::move(image); }

    // Puts the dimming button, then the box, on the key window.
    void show();
    // Uploads the screenshot, then replies with the line and the picture's tag. A failed upload sends
    // nothing: the box stays with its line and says so.
    void clickedReplyBtn(ui::Button& button);
    void clickedCancelBtn();
    // A tap outside the box puts the keyboard away; the box stays.
    void clickedBgBtn();
    bool textFieldShouldReturn(ui::TextField& field) override;
    // The reply request; an empty content asks for text instead.
    void replyPost(const std::string& content, const std::string& postId);

    const std::shared_ptr<ui::View>& boxView() const { return view_; }
    const std::shared_ptr<ui::TextField>& tf() const { return tf_; }
    const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }
    const std::shared_ptr<ui::Button>& bgButton() const { return bgButton_; }
    const std::shared_ptr<ui::Button>& replyBtn() const { return replyBtn_; }

private:
    void initSubviews();
    // The result of a reply, on the opener (or the window while the box stays).
    void toast(const std::string& text);

    std::weak_ptr<ui::ViewController> delegate_;
    std::string postId_;
    gfx::Image image_;
    std::shared_ptr<ui::Button> bgButton_;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::TextField> tf_;
    std::shared_ptr<ui::ImageView> iv_;
    std::shared_ptr<ui::Button> cancelBtn_;
    std::shared_ptr<ui::Button> replyBtn_;
    bool uploading_ = false;
};
