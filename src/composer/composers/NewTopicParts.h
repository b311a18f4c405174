#pragma once

#include "composer/public/ComposerViewDelegates.h"
#include "composer/tools/KRWaitUploadImageView.h"
#include "composer/tools/SelectLocationTVC.h"
#include "web/routes/ChannelsRoutes.h"
#include "web/routes/ComposerRoutes.h"

#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class NewPostBoxView;
class Pindao;

// What the parts of the new-topic composer ask of the screen they serve. A part is made and owned by
// its screen; it reaches the screen through a weak pointer, so a part a picker or an alert still holds
// for a moment after the screen went does nothing.
class NewTopicHost {
public:
    virtual ui::ViewController& topicScreen() = 0;
    // The channel, the place or the pictures changed: the send caption and the form follow.
    virtual void topicChanged() = 0;
    virtual void topicHideKeyboard() = 0;
    // The tool bar shows while the content box edits, not while the title does.
    virtual void topicShowToolBar(bool shown) = 0;
    virtual void topicSaveDraft() = 0;
    virtual void topicRemoveDraft() = 0;
    virtual void topicClose() = 0;

protected:
    ~NewTopicHost() = default;
};

// The channel the topic goes into and whether it sells its posts: given by the opener, kept in the
// draft or chosen in the form's channel row.
class NewTopicChannel : public SelectedPindaoDelegate, public std::enable_shared_from_this<NewTopicChannel> {
public:
    NewTopicChannel(std::weak_ptr<NewTopicHost> host, const composer::NewTopicParams& opening);

    const std::shared_ptr<Pindao>& selected() const { return selected_; }
    bool isBuyGiftPostChannel() const { return buyGift_; }
    bool isBuyMoneyPostChannel() const { return buyMoney_; }
    bool paid() const { return buyGift_ || buyMoney_; }
    // The channel row shows when the member must pick the channel here.
    bool showsChannelRow() const;
    // The name of the channel the opener gave; empty when it gave none.
    std::string givenName() const;

    // The flags for the channel now selected; the opener's hold for its own channel only.
    void settle();
    // The draft's channel, when the opener gave none.
    void restore(std::string name, std::string pindaoId);
    // The chooser, pushed on `screen`'s navigation.
    void openChooser(ui::ViewController& screen);

    void selectedPindaoTVC(ui::ViewController& chooser, const std::shared_ptr<Pindao>& selectedPindao) override;

private:
    std::weak_ptr<NewTopicHost> host_;
    bool superPVJump_;
    bool openerGift_;
    bool openerMoney_;
    bool channelGiven_;
    std::string openerPindaoId_;
    std::shared_ptr<Pindao> selected_;
    bool buyGift_;
    bool buyMoney_;
};

// The place row's choice, with its coordinates when the picker gives them.
class NewTopicPlace : public SelectLocationDelegate, public std::enable_shared_from_this<NewTopicPlace> {
public:
    explicit NewTopicPlace(std::weak_ptr<NewTopicHost> host);

    const std::optional<std::string>& location() const { return location_; }
    const std::optional<std::string>& latitude() const { return latitude_; }
    const std::optional<std::string>& longitude() const { return longitude_; }
    // The place picker, pushed on `screen`'s navigation at the current choice.
    void openPicker(ui::ViewController& screen);

    void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& selectedLocation) override;
    bool respondsToSelectLocationTVCSelectedLocation() const override { return true; }
    void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& selectedLocation,
        const std::optional<std::string>& latitude, const std::optional<std::string>& longitude) override;
    bool respondsToSelectLocationTVCSelectedLocationLatitudeLongitude() const override { return true; }

private:
    std::weak_ptr<NewTopicHost> host_;
    std::optional<std::string> location_;
    std::optional<std::string> latitude_;
    std::optional<std::string> longitude_;
};

// Up to nine pictures, uploaded as they are picked from the album, the camera or the drawing pad.
class NewTopicPictures : public KRWaitUploadImageViewDelegate,
                         public NewPostBoxViewDelegate,
                         public kits::MultiImagePickerDelegate,
                         public kits::CameraPickerDelegate,
                         public std::enable_shared_from_this<NewTopicPictures> {
public:
    static constexpr std::size_t kMaxPictures = 9;

    NewTopicPictures(std::weak_ptr<NewTopicHost> host, double width);
    // Makes the grid answer this part; once, after the part is shared.
    void load();

    const std::shared_ptr<KRWaitUploadImageView>& waitView() const { return waitView_; }
    const WaitUploadImageList& images() const { return *waitView_->imageList(); }
    // The row's height for a count of pictures on a screen `screenWidth` wide.
    static double rowHeight(std::size_t pictures, double screenWidth);

    void takePhoto();
    void selectedPhotos();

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

private:
    void addPicture(const gfx::Image& smallImage, const gfx::Image& fullImage);
    void keepPhoto(const gfx::Image& picture);
    void closePicker();

    std::weak_ptr<NewTopicHost> host_;
    std::shared_ptr<KRWaitUploadImageView> waitView_;
};

// The form: the title, the content box, the picture row, and the place, channel and anonymity rows.
// The table's data source and delegate, and the title's delegate.
class NewTopicForm : public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public ui::TextFieldDelegate,
                     public std::enable_shared_from_this<NewTopicForm> {
public:
    struct Parts {
        std::shared_ptr<NewTopicChannel> channel;
        std::shared_ptr<NewTopicPlace> place;
        std::shared_ptr<NewTopicPictures> pictures;
    };
    NewTopicForm(std::weak_ptr<NewTopicHost> host, Parts parts);
    // The title field, the anonymity switch and the table, filled from the draft and the opener's title.
    void loadFields(const std::string& draftTitle, bool draftNiming, const std::string& subTitle);
    // The content box, filled from the draft and the opener's content.
    void loadContent(const std::string& draftContent, const std::string& subContent);

    const std::shared_ptr<ui::TextField>& titleText() const { return titleText_; }
    const std::shared_ptr<ui::TextView>& contentTV() const { return contentTV_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Switch>& nimingSwitch() const { return nimingSwitch_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    std::string contentText() const { return contentTV_ ? contentTV_->text() : std::string(); }
    void reload();
    void refreshPlaceholder();

    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return 0; }
    double heightForFooterInSection(ui::TableView&, long) override { return 0; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long) override { return nullptr; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    void textFieldDidBeginEditing(ui::TextField&) override;

private:
    // The content box's events; a delegate of its own, as the box's scrolling is not the table's.
    class ContentDelegate;

    std::weak_ptr<NewTopicHost> host_;
    Parts parts_;
    std::shared_ptr<ui::TextField> titleText_;
    std::shared_ptr<ui::TextView> contentTV_;
    std::shared_ptr<ContentDelegate> contentDelegate_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Switch> nimingSwitch_;
    std::shared_ptr<ui::TableView> tableView_;
};

// The two questions: log in before a send, keep a draft on leaving.
class NewTopicQuestions : public ui::AlertViewDelegate, public std::enable_shared_from_this<NewTopicQuestions> {
public:
    explicit NewTopicQuestions(std::weak_ptr<NewTopicHost> host);
    // One question at a time: appearing and tapping send both ask.
    void askToLogIn();
    // With nothing written the draft goes and the screen closes at once.
    void askToLeave(bool nothingWritten);
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

private:
    std::weak_ptr<NewTopicHost> host_;
    enum class Asking { None, Login, Leave } asking_ = Asking::None;
    std::weak_ptr<ui::AlertView> loginAlert_;
};
