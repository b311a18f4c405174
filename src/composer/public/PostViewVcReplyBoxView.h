#pragma once

#include "uikit/text/HNPPlaceholderTextView.h"
#include "uikit/text/KRKeyboardToolView.h"

#include "composer/public/WaitUploadImage.h"

#include "base/Json.h"
#include "gfx/Image.h"
#include "net/RequestScope.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

template <class Box>
class ReplyToolPanels;

class PostViewVcReplyBoxView;
class AudioRecordView;
class DrawPictureView;
class KRVFaceScrollView;
class WaitUploadImageView;

namespace kits {
struct PhotoAsset;
struct PickedMedia;
} // namespace kits

// What became of a reply the bar sent. Each call is optional.
class PostViewVcReplyBoxViewDelegate {
public:
    virtual ~PostViewVcReplyBoxViewDelegate() = default;
    // The service refused, or the transport failed: `msg` is the reply's "msg", "" when it had none.
    virtual void failedReplyWithPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& /*box*/, const std::string& /*msg*/)
    {
    }
    // A reply to the post went through; "msg", "point" and "exp" as the reply gave them.
    virtual void finishedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView& /*box*/,
        const std::string& /*msg*/, const std::string& /*point*/, const std::string& /*exp*/)
    {
    }
    // A reply to a reply went through; `content` is what was sent.
    virtual void subReplySuccessPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& /*box*/, const std::string& /*content*/)
    {
    }
};

// What the bar needs of the screen that shows it: the dimming button it lives in. The screen is also
// the bar's `delegate`, which presents the pickers.
class PostViewVcReplyBoxViewHost {
public:
    virtual ~PostViewVcReplyBoxViewHost() = default;
    virtual std::shared_ptr<ui::Button> bgBtn() const = 0;
};

// The post page's reply bar: the text the member types and the send button, riding above the
// keyboard inside the host's dimming button. It answers the post ("lbbs/new_reply_plus") or, with
// `twoReply` set, one of its replies ("lbbs/post_sub_reply"), and tells `replyDelegate` the outcome.
// A refused send keeps the text, so the host can show the same bar again.
class PostViewVcReplyBoxView : public KRKeyboardToolView {
public:
    static constexpr double kHeight = 220;
    // On screens less than 600 points tall.
    static constexpr double kShortHeight = 180;
    static constexpr double kToolRowHeight = 50;

    // Takes the frame's origin and width; the height is the bar's own.
    explicit PostViewVcReplyBoxView(ui::Rect frame);

    bool isTwoReply() const { return twoReply_; }
    // Answering a reply leaves only the text.
    void setTwoReply(bool twoReply);
    const std::string& postId() const { return postId_; }
    void setPostId(std::string postId) { postId_ = std::move(postId); }
    const std::string& replyId() const { return replyId_; }
    void setReplyId(std::string replyId) { replyId_ = std::move(replyId); }
    // A non-empty text becomes the grey placeholder; an empty one the default invitation.
    const std::string& placeHolderStr() const { return placeHolderStr_; }
    void setPlaceHolderStr(const std::string& placeHolderStr);
    const std::string& content() const { return content_; }

    // The host screen: it carries the bar's toasts.
    std::weak_ptr<ui::ViewController> delegate;
    std::weak_ptr<PostViewVcReplyBoxViewDelegate> replyDelegate;

    const std::shared_ptr<HNPPlaceholderTextView>& inputTV() const { return inputTV_; }
    const std::shared_ptr<ui::Button>& sendBtn() const { return sendBtn_; }

    // The tools by tag: 1 faces, 2 voice, 3 album, 4 camera, 5 drawing pad.
    enum Tool { kFaceTool = 1, kVoiceTool, kPictureTool, kCameraTool, kDrawTool };
    std::shared_ptr<ui::Button> toolButton(int tag) const;
    const std::shared_ptr<ui::Button>& voiceBtn() const { return voiceBtn_; }
    std::shared_ptr<ui::Button> preBtn() const { return preBtn_.lock(); }
    const std::shared_ptr<ui::Button>& inputBtn() const { return inputBtn_; }
    const std::shared_ptr<ui::Label>& imageNumLabel2() const { return imageNumLabel2_; }
    const std::shared_ptr<ui::Label>& audioNumLabel() const { return audioNumLabel_; }
    const std::shared_ptr<WaitUploadImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<AudioRecordView>& audioView() const { return audioView_; }
    const std::shared_ptr<DrawPictureView>& drawView() const { return drawView_; }
    const std::shared_ptr<WaitUploadAudio>& waitUploadAudio() const { return waitUploadAudio_; }

    // A tool button's action.
    void clickedAddViewInBtn(ui::Button& button);
    // The cover over the text view: back to the system keyboard.
    void clickedInputView();
    // Inserts at the caret, keeping any selection after it.
    void inputToInputTV(const std::string& text);

    // From the face keyboard.
    void faceScrollViewSelectedFaceName(const std::string& faceName);
    void faceScrollViewSelectedDeleteButton();
    // From the strip: its add button (hidden on the post page) opens the album.
    void waitUploadImageViewdidClickedAddPhotoBtn();
    // From the pickers.
    void imagePickerDidSelectAssets(const std::vector<kits::PhotoAsset>& assets);
    void imagePickerDidSelectAsset();
    void imagePickerDidCancel();
    void imagePickerDidFinishPickingMedia(const kits::PickedMedia& media);
    void dismissImagePickerController();
    // From the drawing pad.
    void drawPictureViewUploadImage(const gfx::Image& image);
    // From the recorder panel: a finished clip, and its re-record button.
    void audioRecordViewCreatedAudio(const std::string& path, long audioLen);
    void audioRecordViewWithCancelAudio();

    // The send button's action: builds the content from the text and sends it.
    void sendMessage();
    // Checks `content`, sends it and reports the answer.
    void replyPost(const std::string& content);
    // Clears the bar after a reply went through.
    void updateView();

    // Rides on the keyboard; pictures waiting in the strip make the send usable.
    void keyboardWillShow(const base::Notification& note) override;

protected:
    // The bar lies in the host's dimming button, which keeps it in front.
    std::shared_ptr<ui::View> frontLayer(const std::shared_ptr<ui::View>&) const override { return nullptr; }

private:
    class InputDelegate;
    template <class> friend class ReplyToolPanels;

    void initSubviews();
    std::shared_ptr<ui::Button> makeTool(int index, int tag, const char* imageName);
    void textViewDidChange();
    // Usable: interactive, title in the theme colour; else grey and deaf to touches.
    void setSendUsable(bool usable);
    void showToast(const std::string& text);
    // Shows `panel` as the text view's input (null: the system keyboard) and selects `tool` with it.
    void togglePanel(ui::Button& tool, const std::shared_ptr<ui::View>& panel);
    void backToKeyboard();
    void clickedFaceBtn(ui::Button& tool);
    void record(ui::Button& tool);
    void clickedDrawBtn(ui::Button& tool);
    void clickedImageBtn();
    void clickedCameraBtn();
    void pickPhoto();
    void takePhoto();
    void addPicture(const gfx::Image& smallImage, const gfx::Image& fullImage);
    void changeImageNumLabelValue(const base::Notification& note);
    // After a picker closed: back in the host's dimming button, typing.
    void returnToHost();
    std::shared_ptr<PostViewVcReplyBoxView> self();

    bool twoReply_ = false;
    std::string postId_;
    std::string replyId_;
    std::string placeHolderStr_;
    std::string content_;
    std::shared_ptr<InputDelegate> inputDelegate_;
    std::shared_ptr<ui::View> inputView_;
    std::shared_ptr<HNPPlaceholderTextView> inputTV_;
    std::shared_ptr<ui::View> toolView_;
    std::shared_ptr<ui::Button> sendBtn_;
    std::shared_ptr<ui::Button> voiceBtn_;
    std::weak_ptr<ui::Button> preBtn_;
    std::weak_ptr<ui::Button> drawBtn_;
    std::weak_ptr<ui::Button> pictureBtn_;
    std::weak_ptr<ui::Button> takePhotoBtn_;
    std::shared_ptr<ui::Button> inputBtn_;
    std::shared_ptr<ui::Label> imageNumLabel2_;
    std::shared_ptr<ui::Label> audioNumLabel_;
    std::shared_ptr<WaitUploadImageView> imageView_;
    std::shared_ptr<AudioRecordView> audioView_;
    std::shared_ptr<DrawPictureView> drawView_;
    std::shared_ptr<WaitUploadAudio> waitUploadAudio_ = std::make_shared<WaitUploadAudio>();
    std::shared_ptr<ReplyToolPanels<PostViewVcReplyBoxView>> panels_;
    base::ObserverToken listChange_;
    // The send under way ends with the bar.
    net::RequestScope requests_;
};
