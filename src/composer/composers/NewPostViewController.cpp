#include "composer/composers/NewPostViewController.h"

#include "composer/composers/ComposerAsk.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/publish/PostingPublish.h"
#include "composer/publish/PublishReply.h"
#include "composer/replybox/ReplyBarTools.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "models/channels/Pindao.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "gfx/Font.h"
#include "kits/PhotoAlbum.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

constexpr double kNewTopicTitleRow = 44;
constexpr double kNewTopicContentRow = 80;
constexpr double kNewTopicOptionRow = 44;
// A collapsed row still needs a height above zero.
constexpr double kNewTopicCollapsedRow = 0.01;
constexpr double kNewTopicHeader = 27;
constexpr double kNewTopicIconSide = 20;
const ui::Color kNewTopicBackground = ui::Color::rgb(243, 243, 243);
const ui::Color kNewTopicInk = ui::Color::rgb(50, 50, 50);

std::shared_ptr<ui::Label> newTopicLabel(double size, const ui::Color& color)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

// An option row: the tinted icon and the caption at its left.
std::shared_ptr<ui::TableViewCell> newTopicOptionCell(
    const char* icon, const std::string& caption, double width)
{
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(ui::Color::white(1));
    cell->separatorInset = {};
    auto image = std::make_shared<ui::ImageView>(
        ui::Rect{12, (kNewTopicOptionRow - kNewTopicIconSide) / 2, kNewTopicIconSide, kNewTopicIconSide});
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    if (auto picture = gfx::Image::named(icon))
        image->setImage(Tint::imageWithTintColor(*picture, Tint::themeColorOrDefault()));
    cell->contentView()->addSubview(image);
    auto label = newTopicLabel(15, kNewTopicInk);
    label->setFrame({12 + kNewTopicIconSide + 10, 0, std::max(0.0, width / 2), kNewTopicOptionRow});
    label->setText(caption);
    cell->contentView()->addSubview(label);
    return cell;
}

} // namespace

// The content box's events, apart from the table's scroll events the screen hears itself.
class NewPostViewController::ContentDelegate : public ui::TextViewDelegate {
public:
    explicit ContentDelegate(std::weak_ptr<NewPostViewController> owner)
        : owner_(std::move(owner))
    {
    }
    void textViewDidBeginEditing(ui::TextView&) override
    {
        if (auto owner = owner_.lock())
            owner->contentDidBeginEditing();
    }
    void textViewDidChange(ui::TextView&) override
    {
        if (auto owner = owner_.lock())
            owner->contentDidChange();
    }

private:
    std::weak_ptr<NewPostViewController> owner_;
};

NewPostViewController::NewPostViewController() = default;

std::shared_ptr<NewPostViewController> NewPostViewController::self()
{
    return std::static_pointer_cast<NewPostViewController>(sharedController());
}

void NewPostViewController::setSelectedPindao(std::shared_ptr<Pindao> pindao)
{
    selectedPindao_ = std::move(pindao);
    if (!isViewLoaded()) {
        channelGiven_ = selectedPindao_ != nullptr;
        openerPindaoId_ = selectedPindao_ ? selectedPindao_->pindaoId : std::string();
    }
}

void NewPostViewController::removeDraft()
{
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {kDraftTitle, kDraftContent, kDraftPindao, kDraftPindaoId, kDraftNiming})
        defaults.removeObject(key);
    defaults.synchronize();
}

double NewPostViewController::pictureRowHeight(std::size_t pictures, double screenWidth)
{
    const double rows = pictures < 4 ? 1 : pictures < 8 ? 2 : 3;
    return rows * (screenWidth - 20) / 4 + 16;
}

bool NewPostViewController::showsChannelRow() const
{
    // A composer opened without a channel (the older tab bar's) could otherwise never be sent.
    return superPVJump_ || !channelGiven_;
}

void NewPostViewController::settlePaidFlags()
{
    const std::string id = selectedPindao_ ? selectedPindao_->pindaoId : std::string();
    // What the opener said holds for the channel it gave, not for one chosen later.
    const bool opener = channelGiven_ ? id == openerPindaoId_ : id.empty();
    buyGiftPostChannel_ = (opener && openerGift_) || HNPCircleJumpTool::isBuyGiftChannelWithKindId(id);
    buyMoneyPostChannel_ = (opener && openerMoney_) || HNPCircleJumpTool::isBuyMoneyChannelWithKindId(id);
}

void NewPostViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(kNewTopicBackground);
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<NewPostViewController&>(screen).back(); });
    settlePaidFlags();
    initUI();
    showNewPostBoxView();
}

void NewPostViewController::initUI()
{
    const double width = ui::Screen::main().bounds().width();
    auto& defaults = base::UserDefaults::standard();

    sendLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 50, 44});
    sendLabel_->setTextAlignment(gfx::TextAlignment::Right);
    sendLabel_->setFont(gfx::Font::systemFont(15));
    sendLabel_->setTextColor(kNewTopicInk);
    sendLabel_->setUserInteractionEnabled(true);
    sendLabel_->accessibilityIdentifier = "newtopic-send";
    std::weak_ptr<NewPostViewController> weak = self();
    sendLabel_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->sendPost();
        }));
    sendBarBtn_ = std::make_shared<ui::BarButtonItem>(sendLabel_);
    navigationItem().setRightBarButtonItem(sendBarBtn_);
    refreshSendCaption();

    // The channel given at opening names the screen; a chosen one shows in its row.
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, 200, 44});
    titleView->setBackgroundColor(ui::Color::clear());
    titleLabel_ = newTopicLabel(width > 400 ? 18 : 17, kNewTopicInk);
    titleLabel_->setFrame({0, 0, 200, 44});
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setText(channelGiven_ && selectedPindao_ ? selectedPindao_->name : "");
    titleView->addSubview(titleLabel_);
    if (!titleLabel_->text().empty())
        navigationItem().setTitleView(titleView);

    titleText_ = std::make_shared<ui::TextField>();
    titleText_->setFont(gfx::Font::systemFont(17));
    titleText_->setPlaceholder(localized("请输入标题"));
    titleText_->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    titleText_->accessibilityIdentifier = "newtopic-title";
    titleText_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    titleText_->setText(defaults.stringForKey(kDraftTitle).value_or(""));
    if (!subTitle_.empty())
        titleText_->setText(subTitle_);

    nimingSwitch_ = std::make_shared<ui::Switch>();
    nimingSwitch_->onTintColor = Tint::themeColorOrDefault();
    nimingSwitch_->setOn(defaults.boolForKey(kDraftNiming));
    nimingSwitch_->accessibilityIdentifier = "newtopic-niming";

    waitView_ = KRWaitUploadImageView::make({0, 0, width, pictureRowHeight(0, width)});
    waitView_->imageCount = static_cast<int>(kMaxPictures);
    waitView_->delegate = std::static_pointer_cast<KRWaitUploadImageViewDelegate>(self());

    // The channel of a kept draft, when the opener gave none.
    if (!selectedPindao_) {
        auto restored = std::make_shared<Pindao>();
        restored->name = defaults.stringForKey(kDraftPindao).value_or("");
        restored->pindaoId = defaults.stringForKey(kDraftPindaoId).value_or("");
        selectedPindao_ = std::move(restored);
        settlePaidFlags();
        refreshSendCaption();
    }

    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(kNewTopicBackground);
    tableView_->separatorInset = {};
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kNewTopicHeader});
    auto rule = std::make_shared<ui::View>(ui::Rect{0, kNewTopicHeader - 0.5, width, 0.5});
    rule->setBackgroundColor(ui::Color::rgb(200, 199, 204));
    header->addSubview(rule);
    tableView_->setTableHeaderView(header);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->hideKeyboard();
    });
    tap->cancelsTouchesInView = false;
    tableView_->addGestureRecognizer(tap);
    view()->addSubview(tableView_);
}

void NewPostViewController::showNewPostBoxView()
{
    if (boxView_)
        return;
    const ui::Rect bounds = ui::Screen::main().bounds();
    auto& defaults = base::UserDefaults::standard();
    boxView_ = NewPostBoxView::make({0, bounds.height(), bounds.width(), NewPostBoxView::kHeight});
    boxView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    boxView_->faceBtn->accessibilityIdentifier = "newtopic-faces";
    boxView_->voiceBtn->accessibilityIdentifier = "newtopic-voice";

    contentTV_ = std::make_shared<ui::TextView>();
    contentTV_->setFrame({0, 0, bounds.width(), kNewTopicContentRow});
    contentTV_->setFont(gfx::Font::systemFont(15));
    contentTV_->accessibilityIdentifier = "newtopic-content";
    contentDelegate_ = std::make_shared<ContentDelegate>(self());
    contentTV_->setDelegate(contentDelegate_);
    contentTV_->setText(defaults.stringForKey(kDraftContent).value_or(""));
    if (!subContent_.empty())
        contentTV_->setText(subContent_);
    msgLabel_ = newTopicLabel(15, ui::Color::rgb(0, 0, 0, 0.25));
    msgLabel_->setFrame({5, 8, bounds.width() - 10, 18});
    msgLabel_->setText(localized("请输入内容..."));
    msgLabel_->setUserInteractionEnabled(false);
    contentTV_->addSubview(msgLabel_);
    refreshPlaceholder();

    boxView_->contentTV = contentTV_;
    boxView_->delegate = sharedController();
    boxView_->dataDelegate = std::static_pointer_cast<NewPostBoxViewDelegate>(self());
    view()->addSubview(boxView_);
    reloadForm();
}

void NewPostViewController::refreshSendCaption()
{
    if (sendLabel_)
        sendLabel_->setText(localized(paid() ? "下一步" : "发表"));
}

void NewPostViewController::refreshPlaceholder()
{
    if (msgLabel_ && contentTV_)
        msgLabel_->setHidden(!contentTV_->text().empty());
}

void NewPostViewController::reloadForm()
{
    if (tableView_)
        tableView_->reloadData();
}

void NewPostViewController::viewWillLayoutSubviews()
{
    KRViewController::viewWillLayoutSubviews();
    if (tableView_)
        tableView_->setFrame(view()->bounds());
}

void NewPostViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    reloadForm();
    refreshPlaceholder();
}

void NewPostViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    if (!BrintUtil::isLogined())
        askToLogIn();
}

void NewPostViewController::viewWillDisappear(bool animated)
{
    KRViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

void NewPostViewController::viewDidDisappear(bool animated)
{
    KRViewController::viewDidDisappear(animated);
    if (auto navigation = navigationController())
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
}

// The form

long NewPostViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    return section == 0 ? 2 : section == 1 ? 1 : 3;
}

double NewPostViewController::heightForHeaderInSection(ui::TableView&, long)
{
    return 0;
}

std::shared_ptr<ui::View> NewPostViewController::viewForHeaderInSection(ui::TableView&, long)
{
    return nullptr;
}

double NewPostViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const double width = ui::Screen::main().bounds().width();
    switch (indexPath.section) {
    case 0:
        return indexPath.row == 0 ? kNewTopicTitleRow : kNewTopicContentRow;
    case 1:
        return pictureRowHeight(waitView_ ? waitView_->imageList()->size() : 0, width);
    default:
        if (indexPath.row == 1)
            return showsChannelRow() ? kNewTopicOptionRow : kNewTopicCollapsedRow;
        // A hidden row keeps its height and shows as an empty band.
        return kNewTopicOptionRow;
    }
}

std::shared_ptr<ui::TableViewCell> NewPostViewController::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    const double width = ui::Screen::main().bounds().width();
    auto plain = [] {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
        cell->setBackgroundColor(ui::Color::white(1));
        cell->separatorInset = {};
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        return cell;
    };
    if (indexPath.section == 0) {
        auto cell = plain();
        if (indexPath.row == 0) {
            titleText_->setFrame({8, 0, width - 16, kNewTopicTitleRow});
            cell->contentView()->addSubview(titleText_);
        } else if (contentTV_) {
            contentTV_->setFrame({0, 0, width, kNewTopicContentRow});
            cell->contentView()->addSubview(contentTV_);
        }
        return cell;
    }
    if (indexPath.section == 1) {
        auto cell = plain();
        waitView_->setFrame({0, 0, width, heightForRowAtIndexPath(*tableView_, indexPath)});
        cell->contentView()->addSubview(waitView_);
        return cell;
    }
    const auto setting = KRAppSetting::standardSetting();
    std::shared_ptr<ui::TableViewCell> cell;
    bool hidden = false;
    switch (indexPath.row) {
    case 0:
        cell = newTopicOptionCell(
            "定位_发帖.png", location_ && !location_->empty() ? *location_ : localized("所在位置"), width);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        hidden = paid();
        break;
    case 1: {
        cell = newTopicOptionCell("频道_发帖.png", localized("选择") + setting->pindaoName, width);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto name = newTopicLabel(15, kNewTopicInk);
        name->setFont(gfx::Font::boldSystemFont(15));
        name->setTextAlignment(gfx::TextAlignment::Right);
        name->setFrame({width / 2, 0, width / 2 - ui::TableViewCell::kAccessoryWidth, kNewTopicOptionRow});
        name->setText(selectedPindao_ ? selectedPindao_->name : "");
        cell->contentView()->addSubview(name);
        hidden = !showsChannelRow();
        break;
    }
    default:
        cell = newTopicOptionCell("匿名发帖_社区.png", localized("匿名发帖"), width);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        nimingSwitch_->setFrame({width - ui::Switch::kWidth - 12,
            (kNewTopicOptionRow - ui::Switch::kHeight) / 2, ui::Switch::kWidth, ui::Switch::kHeight});
        cell->contentView()->addSubview(nimingSwitch_);
        hidden = paid() || !setting->isOpenAnonymity;
        break;
    }
    if (hidden) {
        cell->contentView()->setHidden(true);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    return cell;
}

void NewPostViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (indexPath.section != 2)
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (indexPath.row == 0 && !paid()) {
        SelectLocationTVC::pushOn(*this, std::static_pointer_cast<SelectLocationDelegate>(self()), location_);
    } else if (indexPath.row == 1 && showsChannelRow()) {
        channels::ChannelChooserParams params;
        params.delegate = std::static_pointer_cast<SelectedPindaoDelegate>(self());
        if (selectedPindao_ && !selectedPindao_->pindaoId.empty())
            params.selected = selectedPindao_;
        auto chooser = ScreenRouter::shared().make(channels::kChannelChooserRoute, params);
        if (!chooser)
            return;
        // Loaded first: the chooser names itself when it loads.
        chooser->view();
        chooser->setTitle(localized("选择") + KRAppSetting::standardSetting()->pindaoName);
        navigation->pushViewController(chooser, true);
    }
}

void NewPostViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    hideKeyboard();
}

void NewPostViewController::hideKeyboard()
{
    view()->endEditing(true);
}

void NewPostViewController::selectedPindaoTVC(
    ui::ViewController&, const std::shared_ptr<Pindao>& selectedPindao)
{
    if (!selectedPindao)
        return;
    selectedPindao_ = selectedPindao;
    // Another channel may sell its posts, or stop: the caption, the rows and the road follow it.
    settlePaidFlags();
    refreshSendCaption();
    reloadForm();
}

void NewPostViewController::selectLocationTVC(
    SelectLocationTVC&, const std::optional<std::string>& selectedLocation)
{
    location_ = selectedLocation;
    reloadForm();
}

void NewPostViewController::selectLocationTVC(SelectLocationTVC&,
    const std::optional<std::string>& selectedLocation, const std::optional<std::string>& latitude,
    const std::optional<std::string>& longitude)
{
    location_ = selectedLocation;
    locationLatitude_ = latitude;
    locationLongitude_ = longitude;
    reloadForm();
}

void NewPostViewController::textFieldDidBeginEditing(ui::TextField&)
{
    if (boxView_)
        boxView_->setHidden(true);
}

void NewPostViewController::contentDidBeginEditing()
{
    if (boxView_)
        boxView_->setHidden(false);
}

void NewPostViewController::contentDidChange()
{
    refreshPlaceholder();
}

// Pictures

void NewPostViewController::waitUploadImageviewDidClickedAddPhotoBtn()
{
    hideKeyboard();
    presentPictureSourceSheet(
        *this, &NewPostViewController::takePhoto, &NewPostViewController::selectedPhotos);
}

void NewPostViewController::waitUploadImageviewDidRemovedPhotoBtn()
{
    reloadForm();
}

void NewPostViewController::takePhoto()
{
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera)) {
        ui::AlertView::make(localized("无法打开相机"), localized("可能是由于您使用的是模拟器"), {},
            localized("取消"), {localized("确定")})
            ->show();
        return;
    }
    presentCameraPicker(*this, std::static_pointer_cast<kits::CameraPickerDelegate>(self()));
}

void NewPostViewController::selectedPhotos()
{
    presentAlbumPicker(*this, std::static_pointer_cast<kits::MultiImagePickerDelegate>(self()), kMaxPictures);
}

void NewPostViewController::addPicture(const gfx::Image& smallImage, const gfx::Image& fullImage)
{
    auto image = std::make_shared<WaitUploadImage>();
    image->smallImage = smallImage.isNull() ? fullImage : smallImage;
    image->fullImage = fullImage;
    waitView_->addImageOnView(image);
    reloadForm();
}

void NewPostViewController::keepPhoto(const gfx::Image& picture)
{
    kits::PickedMedia media;
    media.originalImage = picture;
    media.sourceType = kits::ImagePickerSourceType::Camera;
    std::weak_ptr<NewPostViewController> weak = self();
    keepCameraPhoto(media, weak, [weak](const kits::PhotoAsset& asset) {
        if (auto screen = weak.lock())
            screen->addPicture(asset.thumbnail, asset.fullScreenImage);
    });
}

void NewPostViewController::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    for (const auto& asset : assets)
        addPicture(asset.thumbnail, asset.fullScreenImage);
    closePicker();
}

void NewPostViewController::imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&)
{
    closePicker();
}

void NewPostViewController::imagePickerDidCancel(kits::MultiImagePicker&)
{
    closePicker();
}

bool NewPostViewController::imagePickerShouldSelectAsset(
    kits::MultiImagePicker& picker, const std::string&, std::size_t selectedCount)
{
    return albumPickerMaySelect(picker, selectedCount);
}

void NewPostViewController::cameraPickerDidFinishPicking(kits::CameraPicker&, const kits::PickedMedia& media)
{
    if (media.sourceType == kits::ImagePickerSourceType::Camera)
        keepPhoto(media.originalImage);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    closePicker();
}

void NewPostViewController::cameraPickerDidCancel(kits::CameraPicker&)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    closePicker();
}

void NewPostViewController::NewPostBoxViewDrawImage(NewPostBoxView&, const gfx::Image& drawImage)
{
    keepPhoto(drawImage);
}

void NewPostViewController::closePicker()
{
    closePickerOver(*this);
}

// Sending

void NewPostViewController::setSendEnabled(bool enabled)
{
    if (sendBarBtn_)
        sendBarBtn_->enabled = enabled;
    if (sendLabel_)
        sendLabel_->setAlpha(enabled ? 1 : 0.5);
}

void NewPostViewController::sendPost()
{
    const double now = base::RunLoop::main().now();
    if (now < sendTapDeadUntil_ || (sendBarBtn_ && !sendBarBtn_->enabled))
        return;
    sendTapDeadUntil_ = now + kSendTapInterval;
    newPost();
}

void NewPostViewController::askToLogIn()
{
    // One question at a time: appearing and tapping send both ask.
    if (auto shown = loginAlert_.lock(); shown && shown->superview())
        return;
    asking_ = Asking::Login;
    loginAlert_ = composer_ask::logIn(std::static_pointer_cast<ui::AlertViewDelegate>(self()));
}

void NewPostViewController::newPost()
{
    if (!BrintUtil::isLogined()) {
        askToLogIn();
        return;
    }
    std::string pictureTags;
    for (const auto& image : *waitView_->imageList()) {
        if (!image->isUploadSuccess || !image->imageId) {
            Praise::hudShowTextOnly(localized("图片还未上传完"), view());
            return;
        }
        pictureTags += *image->imageId;
    }
    if (contentTV_)
        contentTV_->resignFirstResponder(true);
    std::string content
        = KRVFaceImage::wordToFace(KRVFaceImage::stringContainsEmoji(contentTV_ ? contentTV_->text() : ""));
    if (boxView_) {
        const auto& audio = boxView_->waitUploadAudio();
        if (audio && !audio->filePath.empty()) {
            if (!audio->isUploadSuccess) {
                Praise::hudShowTextOnly(localized("语音未上传完,请稍后重试！"), view());
                return;
            }
            content += audio->audioId;
        }
    }
    content += pictureTags;

    const std::string title = KRVFaceImage::stringContainsEmoji(titleText_->text());
    if (base::utf16Length(title) < 2) {
        BrintUtil::showMsg(localized("标题最少输入2个字"), "");
        return;
    }
    if (content.empty()) {
        BrintUtil::showMsg(localized("内容为空"), "");
        return;
    }
    const auto setting = KRAppSetting::standardSetting();
    if (!selectedPindao_ || selectedPindao_->pindaoId.empty()) {
        BrintUtil::showMsg(localized("请选择") + setting->pindaoName, "");
        return;
    }
    if (paid()) {
        PaidStepPost post{title, selectedPindao_->pindaoId, content, LastPosition::shared().longitudeStr(),
            LastPosition::shared().latitudeStr(), location_.value_or(""), selectedPindao_->name,
            buyGiftPostChannel_, buyMoneyPostChannel_, {}, 0};
        const auto& images = *waitView_->imageList();
        post.previews.assign(
            images.begin(), images.begin() + static_cast<long>(std::min<size_t>(3, images.size())));
        post.fromNewTopic = true;
        pushPaidStep(*this, post);
        return;
    }
    send(title, content);
}

void NewPostViewController::send(const std::string& title, const std::string& content)
{
    setSendEnabled(false);
    const auto setting = KRAppSetting::standardSetting();
    const auto& bundle = base::Bundle::main();
    const std::string uid = BrintUtil::getUdidStr();
    // A switch the member cannot see never makes the topic anonymous.
    const bool anonymous = setting->isOpenAnonymity && nimingSwitch_ && nimingSwitch_->isOn();
    const base::Json parameters = {{"uid", uid}, {"subject", title}, {"kind_id", selectedPindao_->pindaoId},
        {"content", content}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
        {"gps_lng", LastPosition::shared().longitudeStr()}, {"gps_lat", LastPosition::shared().latitudeStr()},
        {"addr", location_.value_or("")}, {"img_id", "0"}, {"nm_post", anonymous ? "yes" : "no"},
        {"phone_uid", uid}, {"secret_key", QuilTools::getSecretKeyStr()},
        {"action", ApiUrl::publishTopicUrlStr()}, {"s_tvx_kind", bundle.infoString("app_kind")},
        {"s_net_status", "wifi"}, {"s_tvx_ver", bundle.infoString("app_ver")}};
    publish_reply::postWithProgress(*this, ApiUrl::publishTopicUrlStr(), parameters,
        &NewPostViewController::handleReply, &NewPostViewController::setSendEnabled);
}

void NewPostViewController::handleReply(const base::Json& reply)
{
    const auto navigation = publish_reply::hideProgress(*this);
    setSendEnabled(true);
    // The composer stays beneath the post page with its fields as they were.
    if (publish_reply::openPublishedOrRefuse(navigation, reply))
        removeDraft();
}

// Leaving

void NewPostViewController::back()
{
    const bool empty = titleText_->text().empty() && (!contentTV_ || contentTV_->text().empty());
    if (composer_ask::leave(
            empty, std::static_pointer_cast<ui::AlertViewDelegate>(self()), [] { removeDraft(); },
            [this] { closeScreen(); }))
        asking_ = Asking::Leave;
}

void NewPostViewController::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    const Asking asking = std::exchange(asking_, Asking::None);
    const bool confirmed = buttonIndex != alert.cancelButtonIndex();
    if (asking == Asking::Login) {
        if (confirmed)
            composer_ask::presentLogin(*this);
        return;
    }
    if (asking != Asking::Leave)
        return;
    composer_ask::answerKeepDraft(
        confirmed, [this] { saveDraft(); }, [] { removeDraft(); }, [this] { closeScreen(); });
}

void NewPostViewController::saveDraft()
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(kDraftTitle, titleText_->text());
    defaults.setString(kDraftContent, contentTV_ ? contentTV_->text() : "");
    if (selectedPindao_ && !selectedPindao_->pindaoId.empty()) {
        defaults.setString(kDraftPindao, selectedPindao_->name);
        defaults.setString(kDraftPindaoId, selectedPindao_->pindaoId);
    } else {
        defaults.removeObject(kDraftPindao);
        defaults.removeObject(kDraftPindaoId);
    }
    defaults.setBool(kDraftNiming, nimingSwitch_ && nimingSwitch_->isOn());
    defaults.synchronize();
}

void NewPostViewController::closeScreen()
{
    view()->endEditing(true);
    FirstScreen::leave(*this);
}
