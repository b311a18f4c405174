#pragma once

#include "composer/tools/KRWaitUploadImageView.h"
#include "composer/tools/NewPostBoxView.h"
#include "composer/tools/SelectLocationTVC.h"
#include "uikit/screens/KRViewController.h"

#include "web/routes/ChannelsRoutes.h"

#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <memory>
#include <optional>
#include <string>

class Pindao;

namespace ui {
class BarButtonItem;
}

// The short composer of a new topic: a title, a content box with the tool bar's faces and voice clip,
// up to nine pictures uploaded as they are picked, a place, a channel and the anonymous switch. One
// unsent topic is kept as a draft. In a channel that sells its posts the topic goes to the paid step
// instead of out.
class NewPostViewController : public KRViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public SelectedPindaoDelegate,
                              public SelectLocationDelegate,
                              public KRWaitUploadImageViewDelegate,
                              public NewPostBoxViewDelegate,
                              public kits::MultiImagePickerDelegate,
                              public kits::CameraPickerDelegate,
                              public ui::AlertViewDelegate,
                              public ui::TextFieldDelegate {
public:
    // The draft's keys in the standard user defaults. The title has a key of its own: "title" is the
    // long-post composer's.
    static constexpr const char* kDraftTitle = "newTopicTitle";
    static constexpr const char* kDraftContent = "content";
    static constexpr const char* kDraftPindao = "pindao";
    static constexpr const char* kDraftPindaoId = "pindaoId";
    static constexpr const char* kDraftNiming = "niming";
    // Taps on send closer together than this are one tap.
    static constexpr double kSendTapInterval = 5;
    static constexpr std::size_t kMaxPictures = 9;

    NewPostViewController();

    // Set by the opener before the screen loads.
    const std::string& subTitle() const { return subTitle_; }
    void setSubTitle(std::string value) { subTitle_ = std::move(value); }
    const std::string& subContent() const { return subContent_; }
    void setSubContent(std::string value) { subContent_ = std::move(value); }
    bool isSuperPVJump() const { return superPVJump_; }
    // Opened from a web link: the member picks the channel in the form.
    void setSuperPVJump(bool value) { superPVJump_ = value; }
    const std::shared_ptr<Pindao>& selectedPindao() const { return selectedPindao_; }
    void setSelectedPindao(std::shared_ptr<Pindao> pindao);
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    void setBuyGiftPostChannel(bool value) { buyGiftPostChannel_ = openerGift_ = value; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    void setBuyMoneyPostChannel(bool value) { buyMoneyPostChannel_ = openerMoney_ = value; }

    // Removes the five draft keys at once; the paid step calls it after a topic it sent.
    static void removeDraft();
    // The picture row's height for a count of pictures on a screen `screenWidth` wide.
    static double pictureRowHeight(std::size_t pictures, double screenWidth);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The left bar button: the question about the draft, then the composer closes.
    void back();
    // The send control; `newPost` checks and sends.
    void sendPost();
    void newPost();
    void takePhoto();
    void selectedPhotos();
    void hideKeyboard();

    // The form, once the view has loaded.
    const std::shared_ptr<ui::TextField>& titleText() const { return titleText_; }
    const std::shared_ptr<ui::TextView>& contentTV() const { return contentTV_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<NewPostBoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<KRWaitUploadImageView>& waitView() const { return waitView_; }
    const std::shared_ptr<ui::Switch>& nimingSwitch() const { return nimingSwitch_; }
    const std::shared_ptr<ui::Label>& sendLabel() const { return sendLabel_; }
    const std::shared_ptr<ui::BarButtonItem>& sendBarBtn() const { return sendBarBtn_; }
    const std::optional<std::string>& location() const { return location_; }
    const std::optional<std::string>& locationLatitude() const { return locationLatitude_; }
    const std::optional<std::string>& locationLongitude() const { return locationLongitude_; }

    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    double heightForFooterInSection(ui::TableView&, long) override { return 0; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    void selectedPindaoTVC(
        ui::ViewController& chooser, const std::shared_ptr<Pindao>& selectedPindao) override;
    void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& selectedLocation) override;
    bool respondsToSelectLocationTVCSelectedLocation() const override { return true; }
    void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& selectedLocation,
        const std::optional<std::string>& latitude, const std::optional<std::string>& longitude) override;
    bool respondsToSelectLocationTVCSelectedLocationLatitudeLongitude() const override { return true; }

    void waitUploadImageviewDidClickedAddPhotoBtn() override;
    void waitUploadImageviewDidRemovedPhotoBtn() override;

    // Of the tool bar only the drawing; its album, camera, place and anonymity buttons do nothing here.
    void NewPostBoxViewDrawImage(NewPostBoxView& box, const gfx::Image& drawImage) override;
    bool respondsToNewPostBoxViewDrawImage() const override { return true; }

    void imagePickerDidSelectAssets(
        kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&) override;
    void imagePickerDidCancel(kits::MultiImagePicker&) override;
    bool imagePickerShouldSelectAsset(
        kits::MultiImagePicker& picker, const std::string& assetId, std::size_t selectedCount) override;
    void cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker&) override;

    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void textFieldDidBeginEditing(ui::TextField&) override;

private:
    class ContentDelegate;

    std::shared_ptr<NewPostViewController> self();
    void settlePaidFlags();
    bool paid() const { return buyGiftPostChannel_ || buyMoneyPostChannel_; }
    // The channel row shows when the member must pick the channel here.
    bool showsChannelRow() const;
    void initUI();
    void showNewPostBoxView();
    void refreshSendCaption();
    void refreshPlaceholder();
    void reloadForm();
    void askToLogIn();
    void setSendEnabled(bool enabled);
    void send(const std::string& title, const std::string& content);
    void handleReply(const base::Json& reply);
    void addPicture(const gfx::Image& smallImage, const gfx::Image& fullImage);
    void keepPhoto(const gfx::Image& picture);
    void closePicker();
    void closeScreen();
    // Keeps title, content, channel and anonymity as the draft.
    void saveDraft();
    void contentDidBeginEditing();
    void contentDidChange();

    std::string subTitle_;
    std::string subContent_;
    bool superPVJump_ = false;
    bool buyGiftPostChannel_ = false;
    bool buyMoneyPostChannel_ = false;
    // The flags and the channel as the opener gave them.
    bool openerGift_ = false;
    bool openerMoney_ = false;
    std::string openerPindaoId_;
    bool channelGiven_ = false;
    std::shared_ptr<Pindao> selectedPindao_;
    std::optional<std::string> location_;
    std::optional<std::string> locationLatitude_;
    std::optional<std::string> locationLongitude_;

    std::shared_ptr<ui::TextField> titleText_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<NewPostBoxView> boxView_;
    std::shared_ptr<ui::TextView> contentTV_;
    std::shared_ptr<ContentDelegate> contentDelegate_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Switch> nimingSwitch_;
    std::shared_ptr<ui::Label> sendLabel_;
    std::shared_ptr<ui::BarButtonItem> sendBarBtn_;
    std::shared_ptr<KRWaitUploadImageView> waitView_;
    // The send control is dead until then (run-loop clock).
    double sendTapDeadUntil_ = 0;
    enum class Asking { None, Login, Leave } asking_ = Asking::None;
    std::weak_ptr<ui::AlertView> loginAlert_;
};
