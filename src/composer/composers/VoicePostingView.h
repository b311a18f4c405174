#pragma once

#include "audio/public/RecordingView.h"
#include "composer/ComposerRequests.h"

#include "base/NotificationCenter.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

class VoiceIsStuckController;

// The voice post's publishing step: the title (the clip's name at first), the clip's name and length,
// a cover picture uploaded once picked, and the publish button, usable while a title and a cover are
// there and no publish request runs.
class VoicePostingView : public ui::View,
                         public VoicePostReceiver,
                         public kits::MultiImagePickerDelegate,
                         public kits::CameraPickerDelegate {
public:
    static constexpr double kKeyboardLift = 116;

    explicit VoicePostingView(ui::Rect frame);
    static std::shared_ptr<VoicePostingView> viewFromXib(ui::Rect frame);

    // The clip from the recording step.
    void audioIdPublisherTime(const std::string& audioId, const std::string& publisher, long time) override;
    // "m:ss" of a length in milliseconds.
    static std::string timeWithInterval(long milliseconds);
    // The composer that holds this step.
    std::shared_ptr<VoiceIsStuckController> getParentController() const;

    // The buttons' actions.
    void ChooseImagesToUpload();
    void PostingAudio();
    // The cover's source: 0 the album, 1 the camera; anything else does nothing.
    void chooseCoverSource(long index);
    // A picked cover, uploaded at once.
    void uploadCover(const gfx::Image& image);

    const std::shared_ptr<ui::TextField>& DescribeFile() const { return describeFile_; }
    const std::shared_ptr<ui::Label>& AudioLab() const { return audioLab_; }
    const std::shared_ptr<ui::ImageView>& IconBackImageView() const { return iconBackImageView_; }
    const std::shared_ptr<ui::Button>& SelectImageBt() const { return selectImageBt_; }
    const std::shared_ptr<ui::Button>& PostingBt() const { return postingBt_; }
    const std::optional<std::string>& audioId() const { return audioId_; }
    const std::optional<std::string>& imageId() const { return imageId_; }
    long Time() const { return time_; }
    bool isPublishing() const { return publishing_; }

    void imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset& asset) override;
    void imagePickerDidSelectAssets(kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidCancel(kits::MultiImagePicker&) override;
    void cameraPickerDidFinishPicking(kits::CameraPicker&, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker&) override;

    void layoutSubviews() override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    void wake();
    void textFieldChange();
    void updatePostingBt();
    void keyboardWillShowing();
    void keyboardWillHided();
    void dismissPicker(ui::ViewController& picker);
    void handlePublishReply(const publish_requests::PublishAnswer& answer);
    void publishFailed(const publish_requests::PublishAnswer& answer);
    std::shared_ptr<VoicePostingView> self();

    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::TextField> describeFile_;
    std::shared_ptr<ui::Label> audioLab_;
    std::shared_ptr<ui::ImageView> iconBackImageView_;
    std::shared_ptr<ui::Label> coverHint_;
    std::shared_ptr<ui::Button> selectImageBt_;
    std::shared_ptr<ui::Button> postingBt_;
    std::optional<std::string> audioId_;
    std::optional<std::string> imageId_;
    long time_ = 0;
    double restingY_ = 0;
    bool publishing_ = false;
    base::ObserverToken textObserver_;
    base::ObserverToken showObserver_;
    base::ObserverToken hideObserver_;
};
