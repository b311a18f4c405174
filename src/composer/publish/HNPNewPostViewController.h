#pragma once

#include "composer/ComposerRequests.h"
#include "composer/public/WaitUploadImage.h"
#include "composer/publish/HNPNewPostLayout.h"
#include "composer/publish/PaidPrice.h"
#include "composer/publish/PostingJoin.h"
#include "composer/publish/PostingPublish.h"
#include "composer/tools/KRWaitUploadImageView.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PostingViewController;

// The second step of writing a post in a channel that sells its posts: the price a reader pays, how
// many may buy it, a free summary and up to three preview pictures; then it publishes the post (or
// the edit), or hands it to the background send while attached files still upload.
class HNPNewPostViewController : public ui::ViewController,
                                 public KRWaitUploadImageViewDelegate,
                                 public kits::MultiImagePickerDelegate,
                                 public kits::CameraPickerDelegate,
                                 public ui::TextViewDelegate {
public:
    // Which composer opened the step: its draft goes when the post is published.
    enum class Opener { LongPost, NewTopic };
    static constexpr double kSendTapInterval = 2.0;
    static constexpr double kBadStatePopDelay = 1.5;
    static constexpr size_t kPreviewCapacity = 3;
    static constexpr double kKeyboardLine = 401;

    // What the composer hands over; an edit also names the edited post and its composer.
    explicit HNPNewPostViewController(PaidStepPost post);

    // Attachment files of the post still uploading.
    int AttachmentCount() const { return attachmentCount_; }
    const std::string& titleStr() const { return titleStr_; }
    const std::string& kind_id() const { return kindId_; }
    // The whole post text with its tags.
    const std::string& content() const { return content_; }
    const std::string& gps_lng() const { return gpsLng_; }
    const std::string& gps_lat() const { return gpsLat_; }
    // The place text, "" when none.
    const std::string& addr() const { return addr_; }
    // Shown as the screen's title.
    const std::string& channelName() const { return channelName_; }
    bool buyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    bool buyGiftPostChannel() const { return buyGiftPostChannel_; }
    // The previews given at construction; only their small and full pictures are used.
    const std::shared_ptr<WaitUploadImage>& showImage1() const { return showImages_[0]; }
    const std::shared_ptr<WaitUploadImage>& showImage2() const { return showImages_[1]; }
    const std::shared_ptr<WaitUploadImage>& showImage3() const { return showImages_[2]; }
    // An existing post is being edited, in `Controller`.
    bool Editingsubject() const { return editingsubject_; }
    std::shared_ptr<PostingViewController> Controller() const { return controller_.lock(); }
    Opener opener() const { return opener_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The layout's outlets, once the view has loaded.
    const std::shared_ptr<HNPNewPostLayout>& layout() const { return layout_; }
    const std::shared_ptr<KRWaitUploadImageView>& waitView() const { return waitView_; }
    std::shared_ptr<ui::Button> preBtn() const { return preBtn_.lock(); }
    const std::shared_ptr<ui::BarButtonItem>& sendItem() const { return sendItem_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }

    // The layout's actions.
    void priceBtnClick(const std::shared_ptr<ui::Button>& button);
    void wuxianBtnClick();
    void substackBtnClick();
    void addBtnClick();
    void cleanBtnClick();
    void pindaoDesClick();
    void sendPost();
    // The price state after a keyboard: the own price, when typed, becomes the chosen one with its unit.
    void setupKeyBoard();

    // What the send takes.
    std::string chosenPriceText() const;
    // -1 for unlimited.
    long long count() const;
    std::string summaryText() const;
    bool isInputOK();
    paid_price::Kind kind() const;

    // The member tapped the strip's add button; the sheet offers the camera and the album.
    void waitUploadImageviewDidClickedAddPhotoBtn() override;
    void imagePickerDidSelectAssets(
        kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&) override { }
    void imagePickerDidCancel(kits::MultiImagePicker&) override;
    void cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker&) override;

    bool shouldChangeTextInRange(
        ui::TextView&, base::Utf16Range range, const std::string& replacement) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    std::shared_ptr<HNPNewPostViewController> self();
    void setup();
    void configurePresets();
    void setUpTitle();
    void setUpPreviews();
    void keyboardWasShown(const base::Notification& notification);
    void keyboardWillBeHidden();
    void moveView(double y);
    void paintOwnPrice(bool chosen);
    void paintCount();
    void selectPreset(const std::shared_ptr<ui::Button>& button, bool selected);
    void updateCleanButton(const std::string& summary, bool typing);
    void addPreview(const gfx::Image& picture);
    void takePhoto();
    void chooseFromAlbum();
    std::optional<std::string> previewTags() const;
    base::Json newPostParameters(
        const std::string& summary, const std::string& price, const std::string& tags) const;
    base::Json editParameters(
        const std::string& summary, const std::string& price, const std::string& tags) const;
    void sendNewPost(const base::Json& parameters);
    void editSendWithDic(const base::Json& parameters);
    void handOver(const base::Json& parameters);
    void publishEnded(const publish_requests::PublishAnswer& answer);
    void editEnded(const publish_requests::PublishAnswer& answer);
    void setSendEnabled(bool enabled);
    void removeOpenerDraft();

    int attachmentCount_ = 0;
    std::string titleStr_;
    std::string kindId_;
    std::string content_;
    std::string gpsLng_;
    std::string gpsLat_;
    std::string addr_;
    std::string channelName_;
    bool buyMoneyPostChannel_ = false;
    bool buyGiftPostChannel_ = false;
    bool editingsubject_ = false;
    std::weak_ptr<PostingViewController> controller_;
    std::string editedPostId_;
    std::string editedAuthorId_;
    JoinedPost joined_;
    Opener opener_ = Opener::LongPost;
    std::array<std::shared_ptr<WaitUploadImage>, 3> showImages_;

    std::shared_ptr<HNPNewPostLayout> layout_;
    std::shared_ptr<KRWaitUploadImageView> waitView_;
    std::weak_ptr<ui::Button> preBtn_;
    // The presets' prices with their units, as the price checks read them.
    std::array<std::string, 5> presetPrices_;
    std::shared_ptr<ui::Button> sendButton_;
    std::shared_ptr<ui::BarButtonItem> sendItem_;
    std::optional<double> lastSendTap_;
    std::vector<base::ObserverToken> observers_;
};
