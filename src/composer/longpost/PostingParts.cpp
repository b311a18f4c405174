/*
 * Connects the long-post composer's tool bar, place button and questions to the screen, its blocks
 * and the system pickers. A tool bar tap opens a picker or page, and the result comes back through
 * a delegate call or a callback and ends as blocks put in at the insertion point. Camera and drawn
 * pictures take a detour through the photo album first. Each part locks its weak host before using
 * the screen, so answers that arrive after the screen is gone change nothing there. The questions
 * share one alert callback and remember which question is open.
 */
#include "composer/longpost/PostingParts.h"

#include "composer/attachments/AttachmentViewController.h"
#include "composer/composers/ComposerAsk.h"
#include "composer/longpost/PostingBlocks.h"
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/PostingModel.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/HNPTopWindowViewController.h"

#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "kits/PhotoAlbum.h"
#include "ui/NavigationController.h"

#include <utility>

// The place

void PostingPlace::openPicker(ui::ViewController& screen, ui::Button& button)
{
    // The place holds the button weakly, so it can outlive the view. The current location goes
    // along to the picker.
    button_ = std::static_pointer_cast<ui::Button>(button.sharedView());
    SelectLocationTVC::pushOn(screen, std::static_pointer_cast<SelectLocationDelegate>(shared_from_this()), location_);
}

void PostingPlace::refreshButton()
{
    // An empty string counts as no place, just as an unset one does. A button that is gone is
    // passed over.
    if (auto button = button_.lock())
        button->setSelected(location_ && !location_->empty());
}

void PostingPlace::selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& selectedLocation)
{
    // The choice is stored before the reload, so whatever the reload reads is already the new
    // value. An unset location clears the earlier one.
    location_ = selectedLocation;
    if (auto host = host_.lock())
        host->postingReload();
}

// The tool bar

PostingToolBar::PostingToolBar(std::shared_ptr<PostingBlocks> blocks, std::shared_ptr<PostingPlace> place)
    : blocks_(std::move(blocks))
    , place_(std::move(place))
{
}

// True means the caller must stop, and the member has already been told why. The limit itself is
// refused: one below it still passes.
bool PostingToolBar::refuseMorePictures(PostingHost& host) const
{
    if (blocks_->pictureCount() < PostingViewController::kMaxPictures)
        return false;
    Praise::hudShowTextOnly(localized("最多可上传50张图片"), host.postingScreen().view());
    return true;
}

void PostingToolBar::JumpIntoThePhoto()
{
    auto host = host_.lock();
    if (!host || refuseMorePictures(*host))
        return;
    // The picker is given a limit worked out from the pictures already in the post, not the full
    // maximum.
    presentAlbumPicker(host->postingScreen(),
        std::static_pointer_cast<kits::MultiImagePickerDelegate>(shared_from_this()),
        PostingViewController::albumLimit(blocks_->pictureCount()));
}

void PostingToolBar::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    auto host = host_.lock();
    if (!host)
        return;
    std::vector<gfx::Image> pictures;
    auto& defaults = base::UserDefaults::standard();
    for (std::size_t i = 0; i < assets.size(); ++i) {
        // The album's picture goes through a JPEG at full quality, as the upload will send it.
        const std::string key = "uploadImage" + std::to_string(i);
        gfx::Image picture = assets[i].fullScreenImage;
        // If encoding or decoding fails, the picture as the album gave it is used, so one bad
        // asset never shortens the list or changes its order.
        if (auto jpeg = picture.jpegData(1.0)) {
            defaults.setData(key, *jpeg);
            if (auto decoded = gfx::Image::decode(defaults.dataForKey(key).value_or("")))
                picture = *decoded;
            // The bytes are needed only for the round trip. Left behind, full-quality pictures
            // would pile up in the defaults.
            defaults.removeObject(key);
        }
        pictures.push_back(std::move(picture));
    }
    // The insertion point is read before the pictures go in. With a point of 2, the first picture
    // is expected at 3, and 0.3 seconds later the list scrolls to block 4.
    const long first = blocks_->insertionPoint() + 1;
    blocks_->insertPictures(pictures);
    closePicker();
    scrollLater(first, 0.3);
}

void PostingToolBar::imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&)
{
    closePicker();
}

void PostingToolBar::imagePickerDidCancel(kits::MultiImagePicker&)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    closePicker();
}

void PostingToolBar::closePicker()
{
    if (auto host = host_.lock())
        closePickerOver(host->postingScreen());
}

void PostingToolBar::scrollLater(long first, double delay)
{
    // The timer holds the blocks weakly, so a composer closed during the delay is not kept alive
    // and no scroll happens.
    const std::weak_ptr<PostingBlocks> weak = blocks_;
    base::after(delay, [weak, first] {
        if (auto blocks = weak.lock())
            blocks->scrollBlockToTop(first + 1, true);
    });
}

void PostingToolBar::PhotoGraphic()
{
    auto host = host_.lock();
    if (!host || refuseMorePictures(*host))
        return;
    // This check comes before the status bar is hidden: on a device without a camera no picker
    // callback would follow to show it again.
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera))
        return;
    auto picker = std::make_shared<kits::CameraPicker>();
    picker->sourceType = kits::ImagePickerSourceType::Camera;
    picker->setDelegate(std::static_pointer_cast<kits::CameraPickerDelegate>(shared_from_this()));
    // Both camera callbacks undo this, so a new way out of the camera must show the status bar as
    // well.
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
    host->postingScreen().presentViewController(picker, true);
}

void PostingToolBar::cameraPickerDidFinishPicking(kits::CameraPicker&, const kits::PickedMedia& media)
{
    // Saving only starts here. The block is added when the album answers, so the picker closes
    // without waiting for it.
    if (media.sourceType == kits::ImagePickerSourceType::Camera)
        savePictureToAlbum(media.originalImage, 0.15);
    closePicker();
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
}

void PostingToolBar::cameraPickerDidCancel(kits::CameraPicker&)
{
    closePicker();
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
}

void PostingToolBar::NewPostBoxViewDrawImage(NewPostBoxView&, const gfx::Image& drawImage)
{
    auto host = host_.lock();
    // A post without blocks has no pictures, so the limit is asked about only when there are some.
    if (!host || (!blocks_->items().empty() && refuseMorePictures(*host)))
        return;
    // A negative delay tells insertSavedPicture not to scroll after the drawing is put in.
    savePictureToAlbum(drawImage, -1);
}

// Two album calls follow each other: the write yields an address, and the address yields the
// asset. Its full-screen image, not the picture passed in, becomes the block.
void PostingToolBar::savePictureToAlbum(const gfx::Image& picture, double scrollDelay)
{
    auto host = host_.lock();
    if (!host)
        return;
    // A picture the album refuses or cannot give back is dropped without a word. The answers come
    // only while the screen's requests may.
    auto& scope = host->postingScreen().requestScope();
    const std::weak_ptr<PostingToolBar> weak = shared_from_this();
    kits::PhotoAlbum::shared().writeImage(
        picture, scope.guard([weak, &scope, scrollDelay](const std::string& address, const std::string& error) {
            if (!error.empty())
                return;
            kits::PhotoAlbum::shared().assetForAddress(
                address, scope.guard([weak, scrollDelay](std::optional<kits::PhotoAsset> asset) {
                    if (auto bar = weak.lock(); bar && asset)
                        bar->insertSavedPicture(asset->fullScreenImage, scrollDelay);
                }));
        }));
}

void PostingToolBar::insertSavedPicture(const gfx::Image& picture, double scrollDelay)
{
    auto host = host_.lock();
    // The limit is checked again because other pictures may have been added while the album was
    // working. Here the extra picture is dropped without a message, though it stays in the album.
    if (!host || blocks_->pictureCount() >= PostingViewController::kMaxPictures)
        return;
    const long first = blocks_->insertionPoint() + 1;
    blocks_->insertPictures({picture});
    if (scrollDelay >= 0)
        scrollLater(first, scrollDelay);
}

void PostingToolBar::Positioning(ui::Button& button)
{
    if (auto host = host_.lock())
        place_->openPicker(host->postingScreen(), button);
}

void PostingToolBar::AnonymousPosting(ui::Button& button)
{
    // The button itself stores the choice: anonymous() reads its selected state and is false until
    // the first tap brings it here.
    anonymousBt_ = std::static_pointer_cast<ui::Button>(button.sharedView());
    auto host = host_.lock();
    if (!host || !host->postingPaid()) {
        anonymousBt_->setSelected(!anonymousBt_->isSelected());
        return;
    }
    // In a paid channel a tap always ends unselected, even if the button was selected before the
    // channel was chosen.
    anonymousBt_->setSelected(false);
    Praise::hudShowTextOnly(localized("该频道下禁止匿名发帖"), host->postingScreen().view());
}

void PostingToolBar::AttachmentUpload()
{
    auto host = host_.lock();
    if (!host)
        return;
    // The page may outlive the composer, so its callback holds the blocks weakly. A null record
    // adds nothing.
    const std::weak_ptr<PostingBlocks> weak = blocks_;
    auto page
        = AttachmentViewController::makeWithFilePages(false, [weak](std::shared_ptr<localAttachment> record) {
              if (auto blocks = weak.lock(); blocks && record)
                  blocks->insertAttachment(std::move(record));
          });
    auto& screen = host->postingScreen();
    // The navigation controller presents the page when there is one, else the screen does so
    // itself. The page gets its own navigation controller either way.
    auto nav = screen.navigationController();
    (nav ? std::static_pointer_cast<ui::ViewController>(nav) : screen.sharedController())
        ->presentViewController(std::make_shared<HNPNavigationController>(page), true);
}

// The questions

void PostingQuestions::askToLogIn()
{
    // The alert callback receives only a button index, so the question must be noted here for the
    // answer to be understood.
    asking_ = Asking::Login;
    composer_ask::logIn(std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()));
}

void PostingQuestions::askToLeaveEdit()
{
    asking_ = Asking::LeaveEdit;
    ui::AlertView::make("", localized("是否放弃此次修改?"),
        std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), localized("取消"),
        {localized("放弃")})
        ->show();
}

void PostingQuestions::askToLeave(bool nothingWritten)
{
    const std::weak_ptr<PostingHost> weak = host_;
    // The question is noted only when leave returns true. The close callback holds the host weakly
    // because it may run after the screen has gone.
    if (composer_ask::leave(
            nothingWritten, std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), [] {},
            [weak] {
                if (auto host = weak.lock())
                    host->postingClose();
            },
            {.title = "", .keep = textKey("确认")}))
        asking_ = Asking::Leave;
}

void PostingQuestions::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Taking the question out at once means a second click on the same alert finds None and does
    // nothing. It is cleared even when the host is gone.
    const Asking asking = std::exchange(asking_, Asking::None);
    auto host = host_.lock();
    if (!host)
        return;
    const bool other = buttonIndex != alert.cancelButtonIndex();
    switch (asking) {
    case Asking::Login:
        if (other)
            composer_ask::presentLogin(host->postingScreen());
        break;
    case Asking::LeaveEdit:
        if (other)
            host->postingClose();
        break;
    case Asking::Leave:
        // The callbacks borrow the local host by reference, so they are valid only during this
        // call. One saves the draft, one wipes it and one closes the screen.
        composer_ask::answerKeepDraft(
            other, [&host] { host->postingSaveDraft(); }, [] { PostingTool::RemoveAllDraf(); },
            [&host] { host->postingClose(); });
        break;
    case Asking::None:
        break;
    }
}
