#include "composer/longpost/PostingViewController.h"

#include "composer/attachments/AttachmentViewController.h"
#include "composer/composers/ComposerAsk.h"
#include "composer/longpost/PostimageCell.h"
#include "composer/longpost/PostingCellTableViewCell.h"
#include "composer/longpost/PostingTool.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/tools/NewPostBoxView.h"
#include "core/app/KRAppSetting.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "models/channels/Pindao.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/KRVStaticUtil.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/PhotoAlbum.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace {

constexpr double kTitleFieldFont = 16;
// The system's certification channels: a member below permission 0 applies through them.
constexpr long kCertificationChannel = 128;

} // namespace

std::shared_ptr<PostingViewController> PostingViewController::self()
{
    return std::static_pointer_cast<PostingViewController>(sharedController());
}

void PostingViewController::TransmissEditingSubjectTitle(const std::string& title, const std::string& content,
    const std::optional<std::string>& place, const std::shared_ptr<Post>& post)
{
    title_ = title;
    content_ = content;
    place_ = place;
    post_ = post;
    // Before the view loads, the draft and the new post's empty block come first.
    transmitted_ = true;
    if (isViewLoaded())
        showTransmitted();
}

void PostingViewController::showTransmitted()
{
    if (!transmitted_)
        return;
    transmitted_ = false;
    titlefield()->setText(title_);
    // A post without text is edited from one empty block.
    PostingTool::TransmissEditingSubjectWithContents(
        content_.empty() && editingsubject_ ? std::nullopt : std::optional<std::string>(content_), *this);
    reloadList();
}

std::string PostingViewController::sendCaption(bool editing, bool buyGift, bool buyMoney, bool postTrading)
{
    if (postTrading && buyMoney)
        return localized("发表");
    if (buyGift || buyMoney)
        return localized("下一步");
    return localized(editing ? "更新" : "发表");
}

std::size_t PostingViewController::albumLimit(std::size_t pictureCount)
{
    if (pictureCount >= kMaxPictures)
        return 0;
    return pictureCount >= kMaxPictures - kPickerBatch + 1 ? kMaxPictures - pictureCount : kPickerBatch;
}

void PostingViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    settlePaidFlags();
    setUpTableView();
    setUpSendButton();
    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<PostingViewController&>(screen).back(); });
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));

    if (editingsubject_) {
        setTitle(localized("编辑话题"));
    } else {
        setTitle(localized("发帖"));
        PostingTool::SaveDraftWithController(*this, true);
        // The empty block of a new post comes before whatever a template appends.
        if (dataArray().empty())
            dataArray().insert(dataArray().begin(), std::make_shared<PostContentsModel>());
    }
    reloadList();
    showTransmitted();
    showNewPostBoxView();
}

void PostingViewController::settlePaidFlags()
{
    const std::string id = selectedPindao_ ? selectedPindao_->pindaoId : std::string();
    if (!buyGiftPostChannel_)
        buyGiftPostChannel_ = HNPCircleJumpTool::isBuyGiftChannelWithKindId(id);
    if (!buyMoneyPostChannel_)
        buyMoneyPostChannel_ = HNPCircleJumpTool::isBuyMoneyChannelWithKindId(id);
}

void PostingViewController::setUpSendButton()
{
    sendButton_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 50, 44});
    sendButton_->setTitleColor(ui::Color::rgb(50, 50, 50));
    sendButton_->titleLabel()->setFont(gfx::Font::systemFont(15));
    sendButton_->setTitle(sendCaption(editingsubject_, buyGiftPostChannel_, buyMoneyPostChannel_,
        KRAppSetting::standardSetting()->isOpenPostTradingAuth()));
    std::weak_ptr<PostingViewController> weak = self();
    sendButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->sendPost();
    });
    sendBarBtn_ = std::make_shared<ui::BarButtonItem>(sendButton_);
    navigationItem().setRightBarButtonItem(sendBarBtn_);
}

void PostingViewController::showNewPostBoxView()
{
    if (boxView_)
        return;
    const ui::Rect bounds = ui::Screen::main().bounds();
    boxView_ = NewPostBoxView::make({0, bounds.height(), bounds.width(), NewPostBoxView::kHeight});
    if (editingsubject_ || paid()) {
        boxView_->anonymousBt->setHidden(true);
        boxView_->addressBt->setHidden(true);
    }
    boxView_->delegate = sharedController();
    boxView_->dataDelegate = std::static_pointer_cast<NewPostBoxViewDelegate>(self());
    boxView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    // Names a tour or a test can tap by.
    boxView_->Photoalbum->accessibilityIdentifier = "composer-album";
    boxView_->faceBtn->accessibilityIdentifier = "composer-faces";
    boxView_->addressBt->accessibilityIdentifier = "composer-place";
    boxView_->AttachmentBt->accessibilityIdentifier = "composer-attachment";
    view()->addSubview(boxView_);
}

const std::shared_ptr<ui::TextField>& PostingViewController::titlefield()
{
    if (!titlefield_) {
        titlefield_ = std::make_shared<ui::TextField>();
        titlefield_->setFont(gfx::Font::systemFont(kTitleFieldFont));
        titlefield_->setPlaceholder(localized("请输入标题"));
        titlefield_->accessibilityIdentifier = "composer-title";
    }
    return titlefield_;
}

std::vector<PostingItem>& PostingViewController::dataArray()
{
    if (!dataArray_)
        dataArray_.emplace();
    return *dataArray_;
}

void PostingViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    if (auto button = PositionBT_.lock())
        button->setSelected(location_ && !location_->empty());
    if (tableView_)
        tableView_->setTableFooterView(nullptr);
}

void PostingViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    if (!observing_) {
        observing_ = true;
        std::weak_ptr<PostingViewController> weak = self();
        auto& center = base::NotificationCenter::defaultCenter();
        observers_.push_back(center.addObserver(ui::Keyboard::kWillShow, [weak](const base::Notification& n) {
            if (auto screen = weak.lock())
                screen->keyboardWillShow(n);
        }));
        observers_.push_back(center.addObserver(ui::Keyboard::kDidHide, [weak](const base::Notification&) {
            if (auto screen = weak.lock())
                screen->keyboardDidHide();
        }));
        observers_.push_back(center.addObserver(
            NewPostBoxView::kFaceSelectedNotification, [weak](const base::Notification& n) {
                if (auto screen = weak.lock())
                    screen->faceInserted(n);
            }));
    }
    refreshTapRecognizer();
    if (auto subject = std::exchange(onAppear_, std::nullopt))
        TransmissEditingSubjectTitle(subject->title, subject->content, subject->place, subject->post);
}

void PostingViewController::viewWillLayoutSubviews()
{
    KRViewController::viewWillLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    scrollerView_->setFrame(bounds);
    tableView_->setFrame({0, 0, bounds.width(), bounds.height()});
}

void PostingViewController::keyboardWillShow(const base::Notification& notification)
{
    // The bar rides on the keyboard: what it and the keyboard cover is the inset.
    const ui::Rect keyboard
        = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndKey);
    setBottomInset(keyboard.height() + NewPostBoxView::kHeight);
}

void PostingViewController::keyboardDidHide()
{
    setBottomInset(0);
}

void PostingViewController::setBottomInset(double inset)
{
    ui::EdgeInsets insets = tableView_->contentInset();
    insets.bottom = inset;
    tableView_->setContentInset(insets);
}

// Sending

void PostingViewController::sendPost()
{
    sendButton_->setUserInteractionEnabled(false);
    std::weak_ptr<ui::Button> button = sendButton_;
    base::after(kSendLock, [button] {
        if (auto live = button.lock())
            live->setUserInteractionEnabled(true);
    });
    if (!BrintUtil::isLogined()) {
        asking_ = Asking::Login;
        composer_ask::logIn(std::static_pointer_cast<ui::AlertViewDelegate>(self()));
        return;
    }
    if (editingsubject_) {
        PostingTool::EditingsubjectTool(*this);
        return;
    }
    const bool certification = selectedPindao_ && selectedPindao_->statusValue == kCertificationChannel;
    if (certification && KRVStaticUtil::storedUserPm() < 0) {
        auto alert = ui::AlertController::make("提示", "提交后申请将不可修改!");
        std::weak_ptr<PostingViewController> weak = self();
        alert->addAction(
            ui::AlertAction::make("确认", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                if (auto screen = weak.lock())
                    PostingTool::NewPostingTool(*screen);
            }));
        alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Default));
        presentViewController(alert, true);
        return;
    }
    PostingTool::NewPostingTool(*this);
}

// Leaving

void PostingViewController::back()
{
    if (editingsubject_) {
        asking_ = Asking::LeaveEdit;
        ui::AlertView::make("", localized("是否放弃此次修改?"),
            std::static_pointer_cast<ui::AlertViewDelegate>(self()), localized("取消"), {localized("放弃")})
            ->show();
        return;
    }
    bool hasText = false;
    HaveImage_ = pictureCount() > 0;
    for (const auto& item : dataArray()) {
        if (const auto* text = std::get_if<std::shared_ptr<PostContentsModel>>(&item);
            text && *text && !(*text)->postContents.value_or("").empty()) {
            hasText = true;
            break;
        }
    }
    // Nothing written leaves a draft saved earlier as it is.
    if (composer_ask::leave(
            titlefield()->text().empty() && !hasText && !HaveImage_,
            std::static_pointer_cast<ui::AlertViewDelegate>(self()), [] {}, [this] { closeScreen(); },
            {.title = "", .keep = "确认"}))
        asking_ = Asking::Leave;
}

void PostingViewController::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    const Asking asking = std::exchange(asking_, Asking::None);
    const bool other = buttonIndex != alert.cancelButtonIndex();
    switch (asking) {
    case Asking::Login:
        if (other)
            composer_ask::presentLogin(*this);
        break;
    case Asking::LeaveEdit:
        if (other)
            closeScreen();
        break;
    case Asking::Leave:
        composer_ask::answerKeepDraft(
            other, [this] { PostingTool::SaveDraftWithController(*this, false); },
            [] { PostingTool::RemoveAllDraf(); }, [this] { closeScreen(); });
        break;
    case Asking::None:
        break;
    }
}

void PostingViewController::closeScreen()
{
    view()->endEditing(true);
    if (auto nav = navigationController())
        nav->dismissViewController(true);
    else
        FirstScreen::leave(*this);
}

// The tool bar

std::size_t PostingViewController::pictureCount() const
{
    if (!dataArray_)
        return 0;
    return static_cast<std::size_t>(std::count_if(dataArray_->begin(), dataArray_->end(),
        [](const PostingItem& item) { return std::holds_alternative<std::shared_ptr<PostingModel>>(item); }));
}

bool PostingViewController::refuseMorePictures()
{
    if (pictureCount() < kMaxPictures)
        return false;
    Praise::hudShowTextOnly(localized("最多可上传50张图片"), view());
    return true;
}

void PostingViewController::JumpIntoThePhoto()
{
    if (refuseMorePictures())
        return;
    presentAlbumPicker(
        *this, std::static_pointer_cast<kits::MultiImagePickerDelegate>(self()), albumLimit(pictureCount()));
}

void PostingViewController::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    std::vector<gfx::Image> pictures;
    auto& defaults = base::UserDefaults::standard();
    for (std::size_t i = 0; i < assets.size(); ++i) {
        // The album's picture goes through a JPEG at full quality, as the upload will send it.
        const std::string key = "uploadImage" + std::to_string(i);
        gfx::Image picture = assets[i].fullScreenImage;
        if (auto jpeg = picture.jpegData(1.0)) {
            defaults.setData(key, *jpeg);
            if (auto decoded = gfx::Image::decode(defaults.dataForKey(key).value_or("")))
                picture = *decoded;
            defaults.removeObject(key);
        }
        pictures.push_back(std::move(picture));
    }
    const long first = insertionPoint() + 1;
    insertPictures(pictures);
    closePicker();
    std::weak_ptr<PostingViewController> weak = self();
    base::after(0.3, [weak, first] {
        if (auto screen = weak.lock())
            screen->scrollBlockToTop(first + 1, true);
    });
}

void PostingViewController::imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&)
{
    closePicker();
}

void PostingViewController::imagePickerDidCancel(kits::MultiImagePicker&)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    closePicker();
}

void PostingViewController::closePicker()
{
    closePickerOver(*this);
}

void PostingViewController::PhotoGraphic()
{
    if (refuseMorePictures())
        return;
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera))
        return;
    auto picker = std::make_shared<kits::CameraPicker>();
    picker->sourceType = kits::ImagePickerSourceType::Camera;
    picker->setDelegate(std::static_pointer_cast<kits::CameraPickerDelegate>(self()));
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
    presentViewController(picker, true);
}

void PostingViewController::cameraPickerDidFinishPicking(kits::CameraPicker&, const kits::PickedMedia& media)
{
    if (media.sourceType == kits::ImagePickerSourceType::Camera)
        savePictureToAlbum(media.originalImage, 0.15, true);
    closePicker();
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
}

void PostingViewController::cameraPickerDidCancel(kits::CameraPicker&)
{
    closePicker();
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
}

void PostingViewController::NewPostBoxViewDrawImage(NewPostBoxView&, const gfx::Image& drawImage)
{
    if (!dataArray().empty() && refuseMorePictures())
        return;
    savePictureToAlbum(drawImage, -1, false);
}

void PostingViewController::savePictureToAlbum(const gfx::Image& picture, double scrollDelay, bool)
{
    // A picture the album refuses or cannot give back is dropped without a word.
    kits::PhotoAlbum::shared().writeImage(picture,
        requestScope().guard([this, scrollDelay](const std::string& address, const std::string& error) {
            if (!error.empty())
                return;
            kits::PhotoAlbum::shared().assetForAddress(
                address, requestScope().guard([this, scrollDelay](std::optional<kits::PhotoAsset> asset) {
                    if (asset)
                        insertSavedPicture(asset->fullScreenImage, scrollDelay);
                }));
        }));
}

void PostingViewController::insertSavedPicture(const gfx::Image& picture, double scrollDelay)
{
    if (pictureCount() >= kMaxPictures)
        return;
    const long first = insertionPoint() + 1;
    insertPictures({picture});
    if (scrollDelay < 0)
        return;
    std::weak_ptr<PostingViewController> weak = self();
    base::after(scrollDelay, [weak, first] {
        if (auto screen = weak.lock())
            screen->scrollBlockToTop(first + 1, true);
    });
}

void PostingViewController::Positioning(ui::Button& button)
{
    PositionBT_ = std::static_pointer_cast<ui::Button>(button.sharedView());
    SelectLocationTVC::pushOn(*this, std::static_pointer_cast<SelectLocationDelegate>(self()), location_);
}

void PostingViewController::selectLocationTVC(
    SelectLocationTVC&, const std::optional<std::string>& selectedLocation)
{
    location_ = selectedLocation;
    reloadList();
}

void PostingViewController::AnonymousPosting(ui::Button& button)
{
    anonymousBt_ = std::static_pointer_cast<ui::Button>(button.sharedView());
    if (!paid()) {
        anonymousBt_->setSelected(!anonymousBt_->isSelected());
        return;
    }
    anonymousBt_->setSelected(false);
    Praise::hudShowTextOnly(localized("该频道下禁止匿名发帖"), view());
}

void PostingViewController::AttachmentUpload()
{
    auto page = AttachmentViewController::makeWithFilePages(false);
    std::weak_ptr<PostingViewController> weak = self();
    page->AttachmentDataBlock = [weak](std::shared_ptr<localAttachment> record) {
        if (auto composer = weak.lock(); composer && record)
            composer->insertAttachment(std::move(record));
    };
    auto nav = navigationController();
    (nav ? std::static_pointer_cast<ui::ViewController>(nav) : sharedController())
        ->presentViewController(std::make_shared<HNPNavigationController>(page), true);
}

// The title field and dragging

void PostingViewController::textFieldDidBeginEditing(ui::TextField&)
{
    if (boxView_)
        boxView_->setHidden(true);
}

void PostingViewController::textFieldDidEndEditing(ui::TextField&)
{
    if (boxView_)
        boxView_->setHidden(false);
}

void PostingViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    view()->endEditing(true);
}

void PostingViewController::uploadUnshownPictures()
{
    for (const PostingItem& item : dataArray())
        if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item))
            PostimageCell::uploadPicture(*picture);
}
