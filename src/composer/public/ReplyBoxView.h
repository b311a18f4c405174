#pragma once

#include "uikit/text/KRKeyboardToolView.h"

#include "composer/public/WaitUploadImage.h"

#include "base/Json.h"
#include "gfx/Image.h"
#include "net/RequestScope.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

template <class Box> class ReplyToolPanels;

class ReplyBoxView;
class AudioRecordView;
class DrawPictureView;
class GZRecordButton;
class GZRecordView;
class WaitUploadImageView;

namespace kits {
struct PhotoAsset;
struct PickedMedia;
} // namespace kits

class ReplyBoxViewDelegate {
public:
    virtual ~ReplyBoxViewDelegate() = default;
    // "msg", "point" and "exp" as the reply gave them.
    virtual void finishedReplyWithReplyBoxView(
        ReplyBoxView& box, const std::string& msg, const std::string& point, const std::string& exp)
        = 0;
    // The service refused or the transport failed: `msg` is the reply's "msg", "" when it had none.
    virtual void failedReplyWithReplyBoxView(ReplyBoxView& box, const std::string& msg) = 0;
};

// The one-row reply composer at the bottom of a screen: voice / keyboard toggle, a text view (or in
// voice mode a hold-to-talk button), faces and an add panel with album, camera and drawing pad. It
// has no send button: the host sends on the return key with sendMessage(), a voice clip goes out as
// soon as its upload ends, and every picture as a reply of its own as soon as its upload ends, once.
// Subclasses replace the request and what the box does when the keyboard closes.
class ReplyBoxView : public KRKeyboardToolView {
public:
    static constexpr double kPanelHeight = 200;
    static constexpr double kInputHeight = 34;

    // Keeps the frame the host gives.
    explicit ReplyBoxView(ui::Rect frame);
    ~ReplyBoxView() override;

    const std::string& postId() const { return postId_; }
    void setPostId(std::string postId) { postId_ = std::move(postId); }
    const std::string& content() const { return content_; }

    // The host screen: it presents the pickers, carries the toasts and holds the box in its view.
    std::weak_ptr<ui::ViewController> delegate;
    std::weak_ptr<ReplyBoxViewDelegate> replyDelegate;

    const std::shared_ptr<ui::Button>& voiceBtn() const { return voiceBtn_; }
    const std::shared_ptr<ui::Button>& addBtn() const { return addBtn_; }
    const std::shared_ptr<GZRecordButton>& recordBtn() const { return recordBtn_; }
    const std::shared_ptr<ui::TextView>& inputTV() const { return inputTV_; }
    const std::shared_ptr<ui::Button>& faceBtn() const { return faceBtn_; }
    const std::shared_ptr<ui::Label>& audioNumLabel() const { return audioNumLabel_; }
    const std::shared_ptr<WaitUploadAudio>& waitUploadAudio() const { return waitUploadAudio_; }
    const std::shared_ptr<AudioRecordView>& audioView() const { return audioView_; }
    const std::shared_ptr<DrawPictureView>& drawView() const { return drawView_; }
    // Made on first use.
    const std::shared_ptr<WaitUploadImageView>& imageView();
    const std::shared_ptr<GZRecordView>& recordView();
    const std::shared_ptr<ui::View>& addView();

    // Sends what the member entered: the text with its faces, the waiting pictures' tags, the clip.
    void sendMessage();
    // Sends the picture at `index` of the list as a reply of its own.
    void sendMessage(size_t index);
    // The request; subclasses send their own.
    virtual void replyPost(const std::string& content);
    // Clears the box after a sent reply; subclasses call it after their own sending.
    virtual void updateView();
    // The text view's content height in whole points; subclasses resize themselves.
    virtual void changReplyBoxViewHeightWithHeight(double height);

    // Buttons.
    void voiceDidClick();
    void clickedAddBtn();
    void clickedFaceBtn();
    void clickedInputView();
    // An add panel button (or any button titled like one): by its title.
    void clickedAddViewInBtn(ui::Button& button);
    void clickedImageBtn();
    // The strip is never shown here: its add button is the album's.
    void waitUploadImageViewdidClickedAddPhotoBtn() { clickedImageBtn(); }
    void clickedCameraBtn();
    void clickedDrawBtn();

    // Hold to talk.
    void pressBtn();
    void finish();
    void cannel();
    void change1();
    void change2();

    // Hosts that set themselves as the text view's delegate pass its changes on.
    void textViewDidChange();
    void inputToInputTV(const std::string& text);

    // From the face keyboard, the pickers, the drawing pad and the recorder.
    void faceScrollViewSelectedFaceName(const std::string& faceName);
    void faceScrollViewSelectedDeleteButton();
    void imagePickerDidSelectAssets(const std::vector<kits::PhotoAsset>& assets);
    void imagePickerDidSelectAsset();
    void imagePickerDidCancel();
    void imagePickerDidFinishPickingMedia(const kits::PickedMedia& media);
    void drawPictureViewUploadImage(const gfx::Image& image);
    void audioRecordViewCreatedAudio(const std::string& path, long audioLen);
    void audioRecordViewWithCancelAudio();

protected:
    void showToast(const std::string& text);
    // The request scope of the box's own sends.
    net::RequestScope& requests() { return requests_; }
    // A request takes the pictures whose tags its content carries when it goes out, and hands them
    // back with its outcome: a sent reply's pictures leave with the next reset, a failed reply's go
    // out again with the next send. A subclass's own request does the same.
    std::vector<std::shared_ptr<WaitUploadImage>> takeOutgoingImages();
    void outgoingImagesEnded(const std::vector<std::shared_ptr<WaitUploadImage>>& pictures, bool sent);
    // The parts of the reset after a sent reply, for subclasses that reset only what a send carried:
    // the pictures whose reply went through leave the strip; the recorded clip and its panel go.
    void dropSentPictures();
    void dropVoiceClip();

private:
    template <class> friend class ReplyToolPanels;

    void initSubviews();
    // On each picture's finished upload: every finished picture not yet sent goes out, once.
    void changeImageNumLabelValue();
    void addPicture(const gfx::Image& smallImage, const gfx::Image& fullImage);
    // After a picker closed: back in the host's view.
    void returnToHost(bool typing);
    void dismissPresented(bool typing);
    void heightChanged();
    std::shared_ptr<ReplyBoxView> self();

    std::shared_ptr<ui::Button> voiceBtn_;
    std::shared_ptr<ui::Button> addBtn_;
    std::shared_ptr<GZRecordButton> recordBtn_;
    std::shared_ptr<ui::TextView> inputTV_;
    std::shared_ptr<ui::Button> faceBtn_;
    std::string postId_;
    std::shared_ptr<WaitUploadAudio> waitUploadAudio_ = std::make_shared<WaitUploadAudio>();
    std::shared_ptr<AudioRecordView> audioView_;
    std::shared_ptr<WaitUploadImageView> imageView_;
    std::shared_ptr<DrawPictureView> drawView_;
    std::shared_ptr<ui::View> addView_;
    std::shared_ptr<ui::Label> audioNumLabel_;
    std::string content_;
    std::shared_ptr<GZRecordView> recordView_;
    // The pictures of the content handed to replyPost, until the request takes them.
    std::vector<std::shared_ptr<WaitUploadImage>> outgoingImages_;
    // Pictures whose reply is under way, and those whose reply went through (a reset drops these).
    std::set<std::shared_ptr<WaitUploadImage>> sendingImages_;
    std::set<std::shared_ptr<WaitUploadImage>> sentImages_;
    std::shared_ptr<ReplyToolPanels<ReplyBoxView>> panels_;
    base::ObserverToken uploadSuccess_;
    net::RequestScope requests_;
};
