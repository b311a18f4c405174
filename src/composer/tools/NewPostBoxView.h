#pragma once

#include "composer/public/ComposerViewDelegates.h"
#include "composer/public/KRVFaceScrollView.h"
#include "composer/public/WaitUploadImage.h"
#include "composer/tools/DrawPictureView.h"

#include "audio/public/AudioRecordView.h"
#include "uikit/text/KRKeyboardToolView.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// The composers' 40-point tool bar. It rides on the keyboard (parked below the screen while the
// keyboard is away), swaps the owner's content text view between the keys, the faces, the voice
// recorder and the drawing panel, records and uploads the post's one voice clip, and hands every
// other choice to `dataDelegate`.
class NewPostBoxView : public KRKeyboardToolView,
                       public KRVFaceScrollViewDelegate,
                       public AudioRecordDelegate,
                       public DrawPictureDelegate {
public:
    static constexpr double kHeight = 40;
    static constexpr double kButtonSize = 40;
    // Posted after a face word went in; user info "textView" = textViewKey of the text view.
    static constexpr const char* kFaceSelectedNotification = "faceScrollViewSelectedFaceName";

    explicit NewPostBoxView(ui::Rect frame);
    static std::shared_ptr<NewPostBoxView> make(ui::Rect frame)
    {
        return std::make_shared<NewPostBoxView>(frame);
    }

    // A view cannot travel in a notification's user info: observers compare this text with the key
    // of each of their own text views.
    static std::string textViewKey(const ui::TextView& textView);

    // The owning screen; the bar comes to the front of its view when the keyboard shows.
    std::weak_ptr<ui::ViewController> delegate;
    std::weak_ptr<NewPostBoxViewDelegate> dataDelegate;
    // The owner's content text view: faces go into it and its input view is swapped.
    std::shared_ptr<ui::TextView> contentTV;

    std::shared_ptr<ui::Button> faceBtn;
    std::shared_ptr<ui::Button> voiceBtn;
    std::shared_ptr<ui::Button> Photoalbum;
    std::shared_ptr<ui::Button> camera;
    std::shared_ptr<ui::Button> drawBtn;
    std::shared_ptr<ui::Button> addressBt;
    std::shared_ptr<ui::Button> anonymousBt;
    std::shared_ptr<ui::Button> AttachmentBt;
    // The red dot on the voice button: a clip is attached.
    std::shared_ptr<ui::Label> audioNumLabel;

    // Made on first use and kept, so a recording or a drawing survives switching away and back.
    const std::shared_ptr<AudioRecordView>& audioView() const { return audioView_; }
    const std::shared_ptr<DrawPictureView>& drawView() const { return drawView_; }

    // The post's voice clip. A new record on every recording and every cancel; an upload marks only
    // the record it was started for, so a late answer never vouches for a newer clip.
    const std::shared_ptr<WaitUploadAudio>& waitUploadAudio() const { return waitUploadAudio_; }

    // The three input-view switches.
    void clickedFaceBtn();
    void clickedVoiceBtn();
    void clickedDrawBtn();
    // Back to the keys, and the keyboard away.
    void keyboardBtnClick();

    void PhotoalbumClick();
    void CameraClick();
    void PositioningClick(ui::Button& sender);
    void AnonymousPosting(ui::Button& sender);
    void AttachmentUpload();

    // Puts `text` at the caret of the content; a selection stays, after it, and the caret ends after
    // the text.
    void inputToInputTV(const std::string& text);

    void keyboardWillHide(const base::Notification& notification) override;

    void faceScrollViewSelectedFaceName(KRVFaceScrollView& keyboard, const std::string& faceName) override;
    void faceScrollViewSelectedDeleteButton(KRVFaceScrollView& keyboard, ui::Button& button) override;
    void audioRecordViewCreatedAudio(
        AudioRecordView& recorder, const std::string& path, long audioLen) override;
    void audioRecordViewWithCancelAudio(AudioRecordView& recorder) override;
    void drawPictureViewUploadImage(DrawPictureView& panel, const gfx::Image& image) override;

private:
    enum class Panel { Face, Voice, Draw };

    void initSubviews();
    std::shared_ptr<ui::Button> addButton(double x, double y, double height, const char* image);
    void switchInputView(Panel panel);
    std::shared_ptr<ui::View> panelFor(Panel panel);
    ui::Button& switchButton(Panel panel) const;
    std::shared_ptr<ui::View> frontLayer(const std::shared_ptr<ui::View>& host) const override;
    // Out of sight: below the screen.
    double parkedTop(const ui::View* host) const override;
    ui::TextView* ridingTextView() const override { return contentTV.get(); }
    std::shared_ptr<NewPostBoxView> self();

    std::shared_ptr<AudioRecordView> audioView_;
    std::shared_ptr<DrawPictureView> drawView_;
    std::shared_ptr<WaitUploadAudio> waitUploadAudio_ = std::make_shared<WaitUploadAudio>();
};
