/*
 * Holds the parts behind the new-topic screen: channel, place, pictures, form and questions. Each
 * keeps a weak pointer to the host and does nothing towards it once the screen is gone. A choice
 * made in a pushed or presented screen comes back to its part as a delegate call, is stored there,
 * and topicChanged then makes the host reload the form. The form keeps no copies of those choices;
 * its rows read the other parts on each reload. The parts hand out shared_from_this, so they must
 * be owned by a shared_ptr before their loading methods run.
 */
#include "composer/composers/NewTopicParts.h"

#include "composer/composers/ComposerAsk.h"
#include "composer/composers/NewTopicOptionCell.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/replybox/ReplyBarTools.h"
#include "composer/tools/EditorCell.h"
#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "models/channels/Pindao.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "gfx/Font.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <utility>

namespace {

constexpr double kNewTopicTitleRow = 44;
constexpr double kNewTopicContentRow = 80;
constexpr double kNewTopicOptionRow = NewTopicOptionCell::kHeight;
// A collapsed row still needs a height above zero.
constexpr double kNewTopicCollapsedRow = 0.01;
// The strip above the title; its last half point is the rule drawn in loadFields.
constexpr double kNewTopicHeader = 27;
const ui::Color kNewTopicBackground = ui::Color::rgb(243, 243, 243);

std::shared_ptr<ui::Label> newTopicLabel(double size, const ui::Color& color)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

} // namespace

// The channel

NewTopicChannel::NewTopicChannel(std::weak_ptr<NewTopicHost> host, const composer::NewTopicParams& opening)
    : host_(std::move(host))
    , superPVJump_(opening.superPVJump)
    , openerGift_(opening.buyGiftPostChannel)
    , openerMoney_(opening.buyMoneyPostChannel)
    , channelGiven_(opening.channel != nullptr)
    , openerPindaoId_(opening.channel ? opening.channel->pindaoId : std::string())
    , selected_(opening.channel)
    , buyGift_(opening.buyGiftPostChannel)
    , buyMoney_(opening.buyMoneyPostChannel)
{
}

// False only when the opener gave a channel and did not set superPVJump. The row's height, its
// hidden flag and its tap all ask here, so they cannot disagree.
bool NewTopicChannel::showsChannelRow() const
{
    // A composer opened without a channel (the older tab bar's) could otherwise never be sent.
    return superPVJump_ || !channelGiven_;
}

std::string NewTopicChannel::givenName() const
{
    // Reads the current selection, so after another choice it would give that channel's name; the
    // screen asks once, while building its title.
    return channelGiven_ && selected_ ? selected_->name : std::string();
}

// Has to follow each change of selected_, or paid() would answer for the previous channel. Say the
// opener gave channel 7 as a gift channel: choosing 9 drops the opener's word and leaves the
// answer to the jump tool, and choosing 7 again brings it back.
void NewTopicChannel::settle()
{
    const std::string id = selected_ ? selected_->pindaoId : std::string();
    // What the opener said holds for the channel it gave, not for one chosen later.
    const bool opener = channelGiven_ ? id == openerPindaoId_ : id.empty();
    // With no channel given, the opener's flags hold as long as the id is empty, and end when a
    // real channel is chosen or restored.
    buyGift_ = (opener && openerGift_) || HNPCircleJumpTool::isBuyGiftChannelWithKindId(id);
    buyMoney_ = (opener && openerMoney_) || HNPCircleJumpTool::isBuyMoneyChannelWithKindId(id);
}

// Makes a channel even from two empty strings, so callers must test pindaoId and not just the
// pointer. The host is not told; the caller refreshes what it shows.
void NewTopicChannel::restore(std::string name, std::string pindaoId)
{
    auto restored = std::make_shared<Pindao>();
    restored->name = std::move(name);
    restored->pindaoId = std::move(pindaoId);
    selected_ = std::move(restored);
    settle();
}

void NewTopicChannel::openChooser(ui::ViewController& screen)
{
    auto navigation = screen.navigationController();
    if (!navigation)
        return;
    channels::ChannelChooserParams params;
    params.delegate = std::static_pointer_cast<SelectedPindaoDelegate>(shared_from_this());
    // A channel restored from an empty draft has no id, and is not passed on as a selection.
    if (selected_ && !selected_->pindaoId.empty())
        params.selected = selected_;
    auto chooser = ScreenRouter::shared().make(channels::kChannelChooserRoute, params);
    if (!chooser)
        return;
    // Loaded first: the chooser names itself when it loads.
    chooser->view();
    chooser->setTitle(localized("选择") + KRAppSetting::standardSetting()->pindaoName);
    navigation->pushViewController(chooser, true);
}

void NewTopicChannel::selectedPindaoTVC(ui::ViewController&, const std::shared_ptr<Pindao>& selectedPindao)
{
    // An answer without a channel leaves the current choice as it is.
    if (!selectedPindao)
        return;
    selected_ = selectedPindao;
    // Another channel may sell its posts, or stop: the caption, the rows and the road follow it.
    settle();
    if (auto host = host_.lock())
        host->topicChanged();
}

// The place

NewTopicPlace::NewTopicPlace(std::weak_ptr<NewTopicHost> host)
    : host_(std::move(host))
{
}

void NewTopicPlace::openPicker(ui::ViewController& screen)
{
    if (!screen.navigationController())
        return;
    // The current place goes along as the picker's starting choice.
    SelectLocationTVC::pushOn(screen, std::static_pointer_cast<SelectLocationDelegate>(shared_from_this()), location_);
}

void NewTopicPlace::selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& selectedLocation)
{
    // An absent place clears the choice, and the row goes back to its general caption.
    location_ = selectedLocation;
    if (auto host = host_.lock())
        host->topicChanged();
}

void NewTopicPlace::selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& selectedLocation,
    const std::optional<std::string>& latitude, const std::optional<std::string>& longitude)
{
    location_ = selectedLocation;
    latitude_ = latitude;
    longitude_ = longitude;
    if (auto host = host_.lock())
        host->topicChanged();
}

// The pictures

NewTopicPictures::NewTopicPictures(std::weak_ptr<NewTopicHost> host, double width)
    : host_(std::move(host))
    , waitView_(KRWaitUploadImageView::make({0, 0, width, rowHeight(0, width)}))
{
    // The same limit is passed to the album picker, so both routes work with one maximum.
    waitView_->imageCount = static_cast<int>(kMaxPictures);
}

void NewTopicPictures::load()
{
    // Cannot move to the constructor: shared_from_this works only once a shared_ptr owns the
    // object.
    waitView_->delegate = std::static_pointer_cast<KRWaitUploadImageViewDelegate>(shared_from_this());
}

double NewTopicPictures::rowHeight(std::size_t pictures, double screenWidth)
{
    // Four tiles to a row, with a place left free after the pictures: 3 still fit one row, 4 start
    // the second, 8 the third. At a width of 375 a tile takes (375 - 20) / 4 = 88.75, so the
    // heights are 104.75, 193.5 and 282.25.
    const double rows = pictures < 4 ? 1 : pictures < 8 ? 2 : 3;
    return rows * (screenWidth - 20) / 4 + 16;
}

void NewTopicPictures::waitUploadImageviewDidClickedAddPhotoBtn()
{
    auto host = host_.lock();
    if (!host)
        return;
    // Put away first, so the keyboard does not stay up under the sheet.
    host->topicHideKeyboard();
    // The sheet's choices run later, when the composer may be closed; the weak pointer lets them
    // do nothing then.
    const std::weak_ptr<NewTopicPictures> weak = shared_from_this();
    presentPictureSourceSheet(
        host->topicScreen(),
        [weak] {
            if (auto pictures = weak.lock())
                pictures->takePhoto();
        },
        [weak] {
            if (auto pictures = weak.lock())
                pictures->selectedPhotos();
        });
}

void NewTopicPictures::waitUploadImageviewDidRemovedPhotoBtn()
{
    // Fewer pictures may need fewer rows, so the form has to ask for the height again.
    if (auto host = host_.lock())
        host->topicChanged();
}

void NewTopicPictures::takePhoto()
{
    auto host = host_.lock();
    if (!host)
        return;
    // A device without a camera gets a message in place of a picker that could not open.
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera)) {
        ui::AlertView::make(localized("无法打开相机"), localized("可能是由于您使用的是模拟器"), {},
            localized("取消"), {localized("确定")})
            ->show();
        return;
    }
    presentCameraPicker(host->topicScreen(), std::static_pointer_cast<kits::CameraPickerDelegate>(shared_from_this()));
}

void NewTopicPictures::selectedPhotos()
{
    if (auto host = host_.lock())
        presentAlbumPicker(host->topicScreen(),
            std::static_pointer_cast<kits::MultiImagePickerDelegate>(shared_from_this()), kMaxPictures);
}

void NewTopicPictures::addPicture(const gfx::Image& smallImage, const gfx::Image& fullImage)
{
    auto image = std::make_shared<WaitUploadImage>();
    // The small picture is the preview; without one the full picture takes its place, so the tile
    // is not blank.
    image->smallImage = smallImage.isNull() ? fullImage : smallImage;
    image->fullImage = fullImage;
    // Added before the host hears of it, because the reload takes the row height from the number
    // of images: a fourth picture opens the second row.
    waitView_->addImageOnView(image);
    if (auto host = host_.lock())
        host->topicChanged();
}

// The shared path of camera photos and tool-bar drawings. The picture is wrapped as camera media,
// and keepCameraPhoto gives back an asset with the thumbnail and full image that addPicture needs.
void NewTopicPictures::keepPhoto(const gfx::Image& picture)
{
    kits::PickedMedia media;
    media.originalImage = picture;
    media.sourceType = kits::ImagePickerSourceType::Camera;
    // The asset may arrive after the composer has closed; the picture is then simply not added.
    std::weak_ptr<NewTopicPictures> weak = shared_from_this();
    keepCameraPhoto(media, weak, [weak](const kits::PhotoAsset& asset) {
        if (auto pictures = weak.lock())
            pictures->addPicture(asset.thumbnail, asset.fullScreenImage);
    });
}

void NewTopicPictures::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    // Pictures are added in the order of the selection, which is also the order of their ids in
    // the posted content.
    for (const auto& asset : assets)
        addPicture(asset.thumbnail, asset.fullScreenImage);
    closePicker();
}

void NewTopicPictures::imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&)
{
    closePicker();
}

void NewTopicPictures::imagePickerDidCancel(kits::MultiImagePicker&)
{
    closePicker();
}

bool NewTopicPictures::imagePickerShouldSelectAsset(
    kits::MultiImagePicker& picker, const std::string&, std::size_t selectedCount)
{
    return albumPickerMaySelect(picker, selectedCount);
}

void NewTopicPictures::cameraPickerDidFinishPicking(kits::CameraPicker&, const kits::PickedMedia& media)
{
    if (media.sourceType == kits::ImagePickerSourceType::Camera)
        keepPhoto(media.originalImage);
    // Done on cancel as well, so the status bar is visible again whichever way the camera closes.
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    closePicker();
}

void NewTopicPictures::cameraPickerDidCancel(kits::CameraPicker&)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    closePicker();
}

void NewTopicPictures::NewPostBoxViewDrawImage(NewPostBoxView&, const gfx::Image& drawImage)
{
    keepPhoto(drawImage);
}

void NewTopicPictures::closePicker()
{
    // The picker was presented over the host's screen, so closing it goes through the same screen.
    if (auto host = host_.lock())
        closePickerOver(host->topicScreen());
}

// The form

class NewTopicForm::ContentDelegate : public ui::TextViewDelegate {
public:
    // The form keeps this delegate in contentDelegate_, so the pointer back is weak to avoid a
    // cycle.
    explicit ContentDelegate(std::weak_ptr<NewTopicForm> form)
        : form_(std::move(form))
    {
    }
    void textViewDidBeginEditing(ui::TextView&) override
    {
        // The counterpart of textFieldDidBeginEditing, which hides the bar when the title is being
        // edited.
        if (auto form = form_.lock())
            if (auto host = form->host_.lock())
                host->topicShowToolBar(true);
    }
    void textViewDidChange(ui::TextView&) override
    {
        if (auto form = form_.lock())
            form->refreshPlaceholder();
    }

private:
    std::weak_ptr<NewTopicForm> form_;
};

NewTopicForm::NewTopicForm(std::weak_ptr<NewTopicHost> host, Parts parts)
    : host_(std::move(host))
    , parts_(std::move(parts))
{
}

// Makes the title field, the switch and the table, but not the content box, which loadContent adds
// later. The table is therefore reloaded once both have run.
void NewTopicForm::loadFields(const std::string& draftTitle, bool draftNiming, const std::string& subTitle)
{
    const double width = ui::Screen::main().bounds().width();
    titleText_ = std::make_shared<ui::TextField>();
    titleText_->setFont(gfx::Font::systemFont(17));
    titleText_->setPlaceholder(localized("请输入标题"));
    titleText_->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    titleText_->accessibilityIdentifier = "newtopic-title";
    titleText_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
    // A title from the opener wins over the draft's; the draft is used only when the opener's is
    // empty.
    titleText_->setText(subTitle.empty() ? draftTitle : subTitle);

    nimingSwitch_ = std::make_shared<ui::Switch>();
    nimingSwitch_->onTintColor = Tint::themeColorOrDefault();
    nimingSwitch_->setOn(draftNiming);
    nimingSwitch_->accessibilityIdentifier = "newtopic-niming";

    tableView_ = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(kNewTopicBackground);
    tableView_->separatorInset = {};
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kNewTopicHeader});
    auto rule = std::make_shared<ui::View>(ui::Rect{0, kNewTopicHeader - 0.5, width, 0.5});
    rule->setBackgroundColor(ui::Color::rgb(200, 199, 204));
    header->addSubview(rule);
    tableView_->setTableHeaderView(header);
    // An empty footer stops a plain table from drawing separator lines for rows that do not exist.
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    const std::weak_ptr<NewTopicHost> host = host_;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([host](ui::GestureRecognizer&) {
        if (auto screen = host.lock())
            screen->topicHideKeyboard();
    });
    // Otherwise the tap that hides the keyboard would also swallow the row's own selection.
    tap->cancelsTouchesInView = false;
    tableView_->addGestureRecognizer(tap);
}

// Needs to run before the rows are shown for use, as the content cell hosts the box made here.
// Text from the opener takes precedence over the draft, as with the title.
void NewTopicForm::loadContent(const std::string& draftContent, const std::string& subContent)
{
    const ui::Rect bounds = ui::Screen::main().bounds();
    contentTV_ = std::make_shared<ui::TextView>();
    contentTV_->setFrame({0, 0, bounds.width(), kNewTopicContentRow});
    contentTV_->setFont(gfx::Font::systemFont(15));
    contentTV_->accessibilityIdentifier = "newtopic-content";
    contentDelegate_ = std::make_shared<ContentDelegate>(shared_from_this());
    contentTV_->setDelegate(contentDelegate_);
    contentTV_->setText(subContent.empty() ? draftContent : subContent);
    msgLabel_ = newTopicLabel(15, ui::Color::rgb(0, 0, 0, 0.25));
    msgLabel_->setFrame({5, 8, bounds.width() - 10, 18});
    msgLabel_->setText(localized("请输入内容..."));
    // The placeholder lies over the text box, so it must let taps through to start editing.
    msgLabel_->setUserInteractionEnabled(false);
    contentTV_->addSubview(msgLabel_);
    // Text set in code does not come through textViewDidChange, so a loaded draft has to hide the
    // placeholder here.
    refreshPlaceholder();
}

void NewTopicForm::reload()
{
    if (tableView_)
        tableView_->reloadData();
}

void NewTopicForm::refreshPlaceholder()
{
    // Either view may still be missing, as the form exists for a while before loadContent.
    if (msgLabel_ && contentTV_)
        msgLabel_->setHidden(!contentTV_->text().empty());
}

// Title and content, then the pictures, then place, channel and anonymity. The height, cell and
// selection methods below depend on this order.
long NewTopicForm::numberOfRowsInSection(ui::TableView&, long section)
{
    return section == 0 ? 2 : section == 1 ? 1 : 3;
}

double NewTopicForm::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const double width = ui::Screen::main().bounds().width();
    switch (indexPath.section) {
    case 0:
        return indexPath.row == 0 ? kNewTopicTitleRow : kNewTopicContentRow;
    case 1:
        // Taken from the live image count, which is why adding or removing a picture has to reload
        // the table.
        return NewTopicPictures::rowHeight(parts_.pictures->images().size(), width);
    default:
        // The channel row is the one that folds away; place and anonymity keep their 44 points
        // even when hidden.
        if (indexPath.row == 1)
            return parts_.channel->showsChannelRow() ? kNewTopicOptionRow : kNewTopicCollapsedRow;
        // A hidden row keeps its height and shows as an empty band.
        return kNewTopicOptionRow;
    }
}

std::shared_ptr<ui::TableViewCell> NewTopicForm::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    // The form is short and keeps its editors: every row is made anew.
    if (indexPath.section <= 1) {
        // The new cell takes over the existing editor or picture view, so typed text and running
        // uploads survive a reload.
        auto cell = std::make_shared<EditorCell>();
        cell->separatorInset = {};
        if (indexPath.section == 1)
            cell->configure({parts_.pictures->waitView(), {}, std::nullopt});
        else if (indexPath.row == 0)
            cell->configure({titleText_, {0, 8, 0, 8}, std::nullopt});
        else
            cell->configure({contentTV_, {}, std::nullopt});
        return cell;
    }
    const auto setting = KRAppSetting::standardSetting();
    const auto& channel = *parts_.channel;
    auto cell = std::make_shared<NewTopicOptionCell>();
    switch (indexPath.row) {
    case 0: {
        // A missing place and an empty one look the same: both show the general caption.
        const auto& location = parts_.place->location();
        cell->configure({.icon = wire("定位_发帖.png"),
            .caption = location && !location->empty() ? *location : localized("所在位置"),
            .opens = true,
            .hidden = channel.paid()});
        break;
    }
    case 1:
        // The value is given even when it is empty, so the label stays visible; the caption alone
        // then asks for a choice.
        cell->configure({.icon = wire("频道_发帖.png"),
            .caption = localized("选择") + setting->pindaoName,
            .value = channel.selected() ? channel.selected()->name : "",
            .opens = true,
            .hidden = !channel.showsChannelRow()});
        break;
    default:
        // The row also goes when the settings turn anonymity off. The switch keeps its position
        // then, which is why the screen checks the setting again before posting.
        cell->configure({.icon = wire("匿名发帖_社区.png"),
            .caption = localized("匿名发帖"),
            .control = nimingSwitch_,
            .hidden = channel.paid() || !setting->isOpenAnonymity});
        break;
    }
    return cell;
}

void NewTopicForm::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Done for each row, so none stays highlighted after its tap.
    tableView.deselectRow(indexPath, true);
    if (indexPath.section != 2)
        return;
    auto host = host_.lock();
    if (!host)
        return;
    // A hidden place row keeps its height and can still be tapped, so the conditions that hide the
    // rows are repeated here. The anonymity row has no action; its switch takes the touch.
    if (indexPath.row == 0 && !parts_.channel->paid())
        parts_.place->openPicker(host->topicScreen());
    else if (indexPath.row == 1 && parts_.channel->showsChannelRow())
        parts_.channel->openChooser(host->topicScreen());
}

void NewTopicForm::scrollViewWillBeginDragging(ui::ScrollView&)
{
    if (auto host = host_.lock())
        host->topicHideKeyboard();
}

void NewTopicForm::textFieldDidBeginEditing(ui::TextField&)
{
    if (auto host = host_.lock())
        host->topicShowToolBar(false);
}

// The questions

NewTopicQuestions::NewTopicQuestions(std::weak_ptr<NewTopicHost> host)
    : host_(std::move(host))
{
}

void NewTopicQuestions::askToLogIn()
{
    // Appearing and sending can both ask for a login. The alert is held weakly and counts as shown
    // only while it has a superview, so a dismissed one does not block the next question.
    if (auto shown = loginAlert_.lock(); shown && shown->superview())
        return;
    asking_ = Asking::Login;
    loginAlert_ = composer_ask::logIn(std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()));
}

void NewTopicQuestions::askToLeave(bool nothingWritten)
{
    const std::weak_ptr<NewTopicHost> host = host_;
    // The closures may outlive this call, so they hold the host weakly. asking_ changes only when
    // leave returns true, so a click is taken as an answer about the draft only in that case.
    if (composer_ask::leave(
            nothingWritten, std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
            [host] {
                if (auto screen = host.lock())
                    screen->topicRemoveDraft();
            },
            [host] {
                if (auto screen = host.lock())
                    screen->topicClose();
            }))
        asking_ = Asking::Leave;
}

void NewTopicQuestions::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Read and cleared in one step, so a further click with no new question finds None and does
    // nothing.
    const Asking asking = std::exchange(asking_, Asking::None);
    auto host = host_.lock();
    if (!host)
        return;
    // Any button other than cancel counts as a yes, for both questions.
    const bool confirmed = buttonIndex != alert.cancelButtonIndex();
    if (asking == Asking::Login) {
        if (confirmed)
            composer_ask::presentLogin(host->topicScreen());
        return;
    }
    if (asking != Asking::Leave)
        return;
    // These closures borrow the local host, so they are valid only during this call. Saving reads
    // the form's fields, so the host must still be alive, which the locked pointer ensures.
    composer_ask::answerKeepDraft(
        confirmed, [&host] { host->topicSaveDraft(); }, [&host] { host->topicRemoveDraft(); },
        [&host] { host->topicClose(); });
}
