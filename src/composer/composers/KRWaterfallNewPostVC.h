#pragma once

#include "composer/ComposerRequests.h"
#include "composer/public/ComposerViewDelegates.h"
#include "composer/public/WaitUploadImage.h"
#include "composer/tools/SelectLocationTVC.h"

#include "uikit/screens/KRViewController.h"
#include "uikit/support/KeyboardAvoidance.h"
#include "web/routes/ComposerRoutes.h"

#include "base/Json.h"
#include "kits/MultiImagePicker.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class KRWaitUploadImageView;
class KRWaterfallNewPostBoxView;

namespace ui {
class BarButtonItem;
}

// The picture channel's composer: a title, a short text, pictures uploaded as they are picked, a place
// and anonymity. It keeps one unsent draft per device and publishes with one GET of the new-post action.
class KRWaterfallNewPostVC : public KRViewController,
                             public SelectLocationDelegate,
                             public KRWaitUploadImageViewDelegate,
                             public kits::MultiImagePickerDelegate,
                             public ui::TextViewDelegate,
                             public ui::AlertViewDelegate,
                             public KRWaterfallNewPostBoxViewDelegate {
public:
    // The draft's keys in the user defaults, shared by every picture channel.
    static constexpr const char* kDraftTitle = "titleP";
    static constexpr const char* kDraftContent = "contentP";
    static constexpr const char* kDraftAnonymous = "nimingP";
    // The places below are the screen's; the bar ends here and the view starts there.
    static constexpr double kBarBottom = 64;
    static constexpr double kFieldInset = 6;
    static constexpr double kTitleTop = 74;
    static constexpr double kTitleHeight = 40;
    static constexpr double kContentTop = 123;
    static constexpr double kContentHeight = 110;
    static constexpr double kBottomRowHeight = 21;
    // The place and anonymity row sits this far above the bottom.
    static constexpr double kBottomRowOffset = 40;
    static constexpr double kPlaceButtonX = 25;
    // A place name wider than the screen less this is cut, then the button gets a little room.
    static constexpr double kPlaceWidthReserve = 120;
    static constexpr double kPlacePadding = 5;
    // With the keyboard up, the row rides this far above the tool bar over it.
    static constexpr double kBottomRowGap = 8;
    // The anonymous switch, drawn at half its size after its caption.
    static constexpr double kSwitchScale = 0.55;
    static constexpr double kSwitchGap = 4;

    // The channel and the pictures already chosen come with the route.
    explicit KRWaterfallNewPostVC(composer::PicturePostParams params = {})
        : pindaoId_(std::move(params.pindaoId))
        , assets_(std::move(params.images))
    {
    }

    const std::string& pindaoId() const { return pindaoId_; }
    const std::vector<std::shared_ptr<WaitUploadImage>>& assets() const { return assets_; }

    // Null until the view loads; the text box, its hint, the bar and the strip stay null for a visitor.
    const std::shared_ptr<ui::TextField>& titleTf() const { return titleTf_; }
    const std::shared_ptr<ui::TextView>& contentTv() const { return contentTv_; }
    const std::shared_ptr<ui::Label>& placeholderLabel() const { return placeholderLabel_; }
    const std::shared_ptr<KRWaitUploadImageView>& waitView() const { return waitView_; }
    const std::shared_ptr<KRWaterfallNewPostBoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<ui::BarButtonItem>& sendBtn() const { return sendBtn_; }
    const std::shared_ptr<ui::Button>& gpsBtn() const { return gpsBtn_; }
    const std::shared_ptr<ui::Switch>& nimingSwitch() const { return nimingSwitch_; }
    // The anonymous switch's caption, which holds the switch after its text.
    const std::shared_ptr<ui::Label>& anonymousCapsule() const { return anonymousCapsule_; }
    const std::optional<std::string>& location() const { return location_; }
    const std::optional<std::string>& locationLatitude() const { return locationLatitude_; }
    const std::optional<std::string>& locationLongitude() const { return locationLongitude_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void touchesBegan(const ui::Touch& touch) override;

    // The "发表" item.
    void sendPost();
    void newPost();
    // The back button: closes at once when nothing is typed, else asks whether to keep a draft.
    void back();
    void gpsBtnClick();

    // The request's parameters for the given subject and content (the channel's kind bits read now).
    base::Json postParameters(const std::string& subject, const std::string& content) const;
    // What the reply of a send does: opens the new post, or says why it did not go out.
    void handleReply(const publish_requests::PublishAnswer& answer);

    void selectLocationTVC(
        SelectLocationTVC& picker, const std::optional<std::string>& selectedLocation) override;
    bool respondsToSelectLocationTVCSelectedLocation() const override { return true; }
    void selectLocationTVC(SelectLocationTVC& picker, const std::optional<std::string>& selectedLocation,
        const std::optional<std::string>& latitude, const std::optional<std::string>& longitude) override;
    bool respondsToSelectLocationTVCSelectedLocationLatitudeLongitude() const override { return true; }

    void waitUploadImageviewDidClickedAddPhotoBtn() override;

    void imagePickerDidSelectAssets(
        kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker& picker, const kits::PhotoAsset& asset) override;
    void imagePickerDidCancel(kits::MultiImagePicker& picker) override;
    bool imagePickerShouldSelectAsset(
        kits::MultiImagePicker& picker, const std::string& address, std::size_t selectedCount) override;

    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;

    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

    void waterfallNewPostBoxViewClickKeyboardBtn() override;

private:
    enum class Asking { None, Login, Leave };

    std::shared_ptr<KRWaterfallNewPostVC> self();
    void setUpNavigationBar();
    void setUpTitleField();
    void setUpWritingViews();
    void setUpBottomRow();
    void layoutForm();
    // Sizes the anonymous caption to its text with the switch after it, at the row's right end.
    void placeAnonymousRow();
    double bottomRowTop();
    void restoreDraft();
    void placeGpsButton();
    void closePicker();
    void closeScreen();
    static void removeDraft();
    void setSendEnabled(bool enabled);

    std::string pindaoId_;
    std::vector<std::shared_ptr<WaitUploadImage>> assets_;

    std::shared_ptr<ui::View> titleBox_;
    std::shared_ptr<ui::TextField> titleTf_;
    std::shared_ptr<ui::TextView> contentTv_;
    std::shared_ptr<ui::Label> placeholderLabel_;
    std::shared_ptr<KRWaitUploadImageView> waitView_;
    std::shared_ptr<KRWaterfallNewPostBoxView> boxView_;
    std::shared_ptr<ui::BarButtonItem> sendBtn_;
    std::shared_ptr<ui::View> placeCapsule_;
    std::shared_ptr<ui::Button> gpsBtn_;
    std::shared_ptr<ui::Label> anonymousCapsule_;
    std::shared_ptr<ui::Switch> nimingSwitch_;
    std::optional<std::string> location_;
    std::optional<std::string> locationLatitude_;
    std::optional<std::string> locationLongitude_;

    // What the keyboard covers of the view: the bottom row rides above it and the tool bar.
    std::unique_ptr<uikit::KeyboardAvoidance> keyboardAvoidance_;
    double keyboardCovers_ = 0;

    Asking asking_ = Asking::None;
    // A visitor's login page waits for the screen to be on show.
    bool loginPending_ = false;
};
