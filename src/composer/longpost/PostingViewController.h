#pragma once

#include "composer/public/ComposerViewDelegates.h"
#include "composer/public/PostingItem.h"
#include "composer/tools/SelectLocationTVC.h"
#include "uikit/screens/KRViewController.h"
#include "web/routes/ComposerRoutes.h"

#include "base/NotificationCenter.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/AlertView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LocationCell;
class NewPostBoxView;
class PostingCellTableViewCell;
class PostTextview;
class Pindao;
class Post;

namespace ui {
class BarButtonItem;
class Button;
class TapGestureRecognizer;
} // namespace ui

// The long-post composer: a title and an ordered list of blocks (text, pictures, attached files) edited
// in place, a place, anonymity, and the tool bar's faces, voice clip and drawings. New posts and edits.
class PostingViewController : public KRViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public PostingCellTableViewCellDelegate,
                              public NewPostBoxViewDelegate,
                              public SelectLocationDelegate,
                              public kits::MultiImagePickerDelegate,
                              public kits::CameraPickerDelegate,
                              public ui::AlertViewDelegate,
                              public ui::TextFieldDelegate {
public:
    static constexpr std::size_t kMaxPictures = 50;
    static constexpr std::size_t kPickerBatch = 9;
    static constexpr double kTitleRowHeight = 44;
    static constexpr double kPlaceRowHeight = 25;
    static constexpr double kFileRowHeight = 45;
    // Two backspaces closer than this remove an empty block with the picture above it.
    static constexpr double kBackspaceWindow = 0.25;
    static constexpr double kSendLock = 2;

    bool isEditingsubject() const { return editingsubject_; }
    // The composer edits an existing post instead of writing a new one.
    void setEditingsubject(bool value) { editingsubject_ = value; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    void setBuyGiftPostChannel(bool value) { buyGiftPostChannel_ = value; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    void setBuyMoneyPostChannel(bool value) { buyMoneyPostChannel_ = value; }

    // The channel the post goes into, chosen by the screen that opened the composer.
    const std::shared_ptr<Pindao>& selectedPindao() const { return selectedPindao_; }
    void setSelectedPindao(std::shared_ptr<Pindao> pindao) { selectedPindao_ = std::move(pindao); }

    // Fills the composer with a post to edit, or with the template of a new post: the title, and the
    // content as blocks after those already there.
    void TransmissEditingSubjectTitle(const std::string& title, const std::string& content,
        const std::optional<std::string>& place, const std::shared_ptr<Post>& post);
    // The same, once the composer has appeared (its openers' template or edited post).
    void transmitOnAppear(composer::PostingParams::Subject subject) { onAppear_ = std::move(subject); }
    const std::string& editingTitle() const { return title_; }
    const std::string& editingContent() const { return content_; }
    const std::optional<std::string>& place() const { return place_; }
    const std::shared_ptr<Post>& editedPost() const { return post_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The blocks in screen order; made on first use, so a composer may have none at all.
    std::vector<PostingItem>& dataArray();
    bool hasDataArray() const { return dataArray_.has_value(); }

    // Made on first use, so a draft can fill it before the view loads.
    const std::shared_ptr<ui::TextField>& titlefield();

    // What the send reads besides the blocks and the title: the chosen place, the anonymity button
    // (selected: anonymous), the tool bar (its voice clip) and the send button's bar item.
    const std::optional<std::string>& location() const { return location_; }
    void setLocation(std::optional<std::string> location) { location_ = std::move(location); }
    const std::shared_ptr<ui::Button>& AnonymousBt() const { return anonymousBt_; }
    void setAnonymousBt(std::shared_ptr<ui::Button> button) { anonymousBt_ = std::move(button); }
    const std::shared_ptr<NewPostBoxView>& boxView() const { return boxView_; }
    void setBoxView(std::shared_ptr<NewPostBoxView> boxView) { boxView_ = std::move(boxView); }
    const std::shared_ptr<ui::BarButtonItem>& sendBarBtn() const { return sendBarBtn_; }
    void setSendBarBtn(std::shared_ptr<ui::BarButtonItem> item) { sendBarBtn_ = std::move(item); }
    // A send refused for pictures without a tag asks for the uploads of those whose rows never showed.
    virtual void uploadUnshownPictures();

    // The send button's caption for a mode, the paid flags and the post-trading setting.
    static std::string sendCaption(bool editing, bool buyGift, bool buyMoney, bool postTrading);
    // How many pictures the album may add to `pictureCount`; 0 when it must not open.
    static std::size_t albumLimit(std::size_t pictureCount);

    // Buttons and the leave flow.
    void sendPost();
    void back();

    // The tool bar's operations.
    void JumpIntoThePhoto() override;
    void PhotoGraphic() override;
    void NewPostBoxViewDrawImage(NewPostBoxView& box, const gfx::Image& drawImage) override;
    void Positioning(ui::Button& button) override;
    void AnonymousPosting(ui::Button& button) override;
    void AttachmentUpload() override;
    bool respondsToNewPostBoxViewDrawImage() const override { return true; }
    bool respondsToJumpIntoThePhoto() const override { return true; }
    bool respondsToPhotoGraphic() const override { return true; }
    bool respondsToPositioning() const override { return true; }
    bool respondsToAnonymousPosting() const override { return true; }
    bool respondsToAttachmentUpload() const override { return true; }

    // The block list.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<ui::TapGestureRecognizer> panRecognizer() const { return panRecognizer_.lock(); }
    std::shared_ptr<LocationCell> locationCell() const { return locationCell_.lock(); }
    long InsertImageAtIndext() const { return InsertImageAtIndext_; }
    std::size_t CursorPosition() const { return CursorPosition_; }
    bool ShouldDele() const { return ShouldDele_; }
    // Puts pictures at the insert point, the caret's text after them; album order is reversed.
    void insertPictures(const std::vector<gfx::Image>& pictures);
    void insertAttachment(std::shared_ptr<localAttachment> attachment);
    void removePicture(const std::shared_ptr<PostingModel>& picture);
    void removeAttachment(const std::shared_ptr<localAttachment>& attachment);
    // Enabled exactly while the list holds one block.
    void refreshTapRecognizer();
    // The list shown again, as when a picture of an edited post has arrived.
    void reloadBlocks() { reloadList(); }
    // The text view of the row of block `index`, when that row is built.
    std::shared_ptr<ui::TextView> textViewOfBlock(long index) const;

    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void postingCellTableViewCell(
        PostingCellTableViewCell& cell, const std::string& didChangeText, PostTextview& contentView) override;
    void ListeningToEditWithCell(PostingCellTableViewCell& cell, PostTextview& Textview) override;
    void BeginEditing(PostTextview& textView) override;
    void TextviewEndEdting(PostTextview& textView) override;
    void DelegateCellWithContents(PostingCellTableViewCell& cell, const std::string& texts) override;
    void iSChangeSelection(PostTextview& textView) override;

    using SelectLocationDelegate::selectLocationTVC;
    void selectLocationTVC(
        SelectLocationTVC& picker, const std::optional<std::string>& selectedLocation) override;
    bool respondsToSelectLocationTVCSelectedLocation() const override { return true; }

    void imagePickerDidSelectAssets(
        kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&) override;
    void imagePickerDidCancel(kits::MultiImagePicker&) override;
    void cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker&) override;

    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;
    // Dragging the list puts the keyboard away.
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

private:
    std::shared_ptr<PostingViewController> self();
    void setUpTableView();
    void setUpSendButton();
    void showNewPostBoxView();
    void settlePaidFlags();
    void showTransmitted();
    bool paid() const { return buyGiftPostChannel_ || buyMoneyPostChannel_; }
    std::size_t pictureCount() const;
    bool refuseMorePictures();
    void closeScreen();
    void closePicker();
    void insertSavedPicture(const gfx::Image& picture, double scrollDelay);
    void savePictureToAlbum(const gfx::Image& picture, double scrollDelay, bool dismissPicker);
    // Where a picture or file goes: after the insert point when it names a text block, else at the end.
    long insertionPoint() const;
    void reloadList();
    void remeasure();
    void scrollBlockToTop(long row, bool animated);
    void keepCaretVisible(ui::TextView& textView);
    void storeText(const ui::TextView& textView);
    long rowOfCell(const ui::TableViewCell& cell) const;
    // Whether a text block after the first holds text (a template's, an edited post's).
    bool othersHoldText() const;
    void keyboardWillShow(const base::Notification& notification);
    void keyboardDidHide();
    void setBottomInset(double inset);
    void faceInserted(const base::Notification& notification);

    bool editingsubject_ = false;
    bool buyGiftPostChannel_ = false;
    bool buyMoneyPostChannel_ = false;
    std::string title_;
    std::string content_;
    std::optional<std::string> place_;
    std::shared_ptr<Post> post_;
    bool transmitted_ = false;
    std::optional<composer::PostingParams::Subject> onAppear_;
    std::optional<std::vector<PostingItem>> dataArray_;
    std::shared_ptr<Pindao> selectedPindao_;
    std::shared_ptr<ui::TextField> titlefield_;
    std::optional<std::string> location_;
    std::shared_ptr<ui::Button> anonymousBt_;
    std::weak_ptr<ui::Button> PositionBT_;
    std::shared_ptr<NewPostBoxView> boxView_;
    std::shared_ptr<ui::BarButtonItem> sendBarBtn_;
    std::shared_ptr<ui::Button> sendButton_;

    std::shared_ptr<ui::ScrollView> scrollerView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::weak_ptr<ui::TapGestureRecognizer> panRecognizer_;
    std::shared_ptr<ui::View> footview_;
    std::shared_ptr<ui::View> sepView_;
    std::weak_ptr<LocationCell> locationCell_;
    // "firsttextview" and, per text row, its index path's text: the rows' text views.
    std::map<std::string, std::weak_ptr<ui::TextView>> TextviewDic_;
    // Measures the text rows, built or not.
    std::shared_ptr<PostingCellTableViewCell> measureCell_;
    long InsertImageAtIndext_ = 0;
    std::size_t CursorPosition_ = 0;
    bool ShouldDele_ = false;
    bool HaveImage_ = false;
    bool observing_ = false;
    std::vector<base::ObserverToken> observers_;
    // What the open alert asks: leaving, or the login.
    enum class Asking { None, Leave, LeaveEdit, Login } asking_ = Asking::None;
};
