/*
 * Builds a two-section table from five cells that are made once and held by the form, then
 * collects what the member types or picks and sends it as one apply or edit request. buildCells
 * must run early in viewDidLoad, because the mode setup, the keyboard helper and the table
 * callbacks all use its views. The picture id, the posting rule and the place arrive later, from
 * an upload, a pushed rules screen and a place picker. They wait in pindaoImageID_, settingValue_
 * and the place label (when editing, also in pindao_) until a request reads them. sending_ lets
 * one request out at a time, and a success leaves it set while the form waits to close.
 */
#include "channeladmin/forms/CreatePindaoTableVC.h"

#include "channeladmin/create/ChannelCreation.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/PlacePicker.h"
#include "models/channels/Pindao.h"
#include "models/channels/PindaoSetting.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/ActionRequest.h"
#include "core/net/ApiUrl.h"
#include "core/net/UploadImage.h"
#include "core/util/BrintUtil.h"
#include "core/util/JoinWords.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "base/Utf16.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/CameraPicker.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const ui::Color kCaptionColour = ui::Color::rgb(87, 95, 103);
const char* const kPlacePicker = "SelectLocationTVC";
// The captions' column at its narrowest (the Chinese captions' room) and the room kept after a
// longer caption.
constexpr double kCaptionColumn = 90;
constexpr double kCaptionGap = 8;

// Starts at x 15 and is 90 wide, so it ends at 105, where rowValue begins. placeCaptionColumn
// relies on that shared edge when it widens the column.
std::shared_ptr<ui::Label> rowCaption()
{
    auto label = std::make_shared<ui::Label>(ui::Rect{15, 0, kCaptionColumn, 45});
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(kCaptionColour);
    // A caption longer than the column can grow to shrinks.
    label->adjustsFontSizeToFitWidth = true;
    // At the 15 point font the text can shrink to 11.25 points.
    label->minimumScaleFactor = 0.75;
    return label;
}

std::shared_ptr<ui::Label> rowValue()
{
    auto label = std::make_shared<ui::Label>(ui::Rect{105, 0, 200, 45});
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(ui::Color::rgb(51, 51, 51));
    label->setAutoresizingMask(ui::FlexibleWidth);
    return label;
}

// The form keeps each cell in a member instead of taking it from a reuse queue, so typed text and
// labels stay in place while the table scrolls.
std::shared_ptr<ui::TableViewCell> formCell(bool disclosure)
{
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    if (disclosure)
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// "%f" of a float widened to double: six decimals.
std::string sixDecimals(double value)
{
    // Room enough for any finite float: the largest has 39 digits before the point, and with a
    // sign, the point, six decimals and the closing null that makes 48 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace

CreatePindaoTableVC::CreatePindaoTableVC(CreatePindaoParams params)
    : KRTableViewController(ui::TableViewStyle::Grouped)
    , pindao_(std::move(params.pindao))
    , pindaoMode_(params.pindaoMode)
{
    hidesBottomBarWhenPushed = true;
}

std::string CreatePindaoTableVC::channelWord() const
{
    return KRAppSetting::standardSetting()->pindaoName;
}

std::string CreatePindaoTableVC::descPlaceholder() const
{
    return localized("请输入") + channelWord() + localized("简介");
}

// The order matters: buildCells makes the button and the place cell that the keyboard helper is
// given, and the fields that the mode branches lock or fill.
void CreatePindaoTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto titleView = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    titleView->setText(localized(editMode() ? "编辑频道" : "创建频道"));
    titleView->setTextColor(kCaptionColour);
    titleView->setTextAlignment(gfx::TextAlignment::Center);
    titleView->setFont(gfx::Font::systemFont(16));
    navigationItem().setTitleView(titleView);
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    table->separatorColor = ui::Color::rgb(230, 230, 230);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hideKeyboard(); });
    // Lets the touch go on to the rows and fields beneath, so a tap that closes the keyboard can
    // still select a row.
    tap->cancelsTouchesInView = false;
    table->addGestureRecognizer(tap);
    buildCells();
    keyboardAvoidance_ = std::make_unique<uikit::KeyboardAvoidance>(table);
    keyboardAvoidance_->keepVisible({createPindaoBtn_, localCell_});

    // A shown channel is read-only: the fields take no touches, the button that sends is hidden,
    // and didSelectRowAtIndexPath stops before it opens a picker.
    if (viewMode()) {
        setTitle(channelWord() + localized("信息"));
        createPindaoBtn_->setHidden(true);
        pindaoName_->setUserInteractionEnabled(false);
        pindaoDesc_->setUserInteractionEnabled(false);
        pindaoDescHite_->setHidden(true);
        showPindaoInfo();
    } else if (editMode()) {
        setTitle(joinWords({localized("编辑"), channelWord()}));
        createPindaoBtn_->setTitle(localized("保存"));
        showPindaoInfo();
    }
}

// Lays everything out for the narrowest caption column, with captions from 15 to 105 and values
// after them. placeCaptionColumn then corrects the frames, so it can run only once all captions
// and values exist.
void CreatePindaoTableVC::buildCells()
{
    const std::string word = channelWord();
    iconCell_ = formCell(false);
    pindaoIcoLab_ = rowCaption();
    pindaoIcoLab_->setText(word + localized("图标"));
    iconCell_->contentView()->addSubview(pindaoIcoLab_);
    pindaoImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 45, 120, 120});
    pindaoImage_->setCornerRadius(8);
    pindaoImage_->setClipsToBounds(true);
    pindaoImage_->setImage(gfx::Image::named(wire("默认频道图片_创建频道_社区")).value_or(gfx::Image()));
    iconCell_->contentView()->addSubview(pindaoImage_);

    nameCell_ = formCell(false);
    pindaoNameLab_ = rowCaption();
    pindaoNameLab_->setText(joinWords({word, localized("名称")}));
    nameCell_->contentView()->addSubview(pindaoNameLab_);
    pindaoName_ = std::make_shared<ui::TextField>(ui::Rect{105, 0, 200, 45});
    pindaoName_->setAutoresizingMask(ui::FlexibleWidth);
    pindaoName_->accessibilityIdentifier = "channel-form-name";
    pindaoName_->setFont(gfx::Font::systemFont(15));
    pindaoName_->setPlaceholder(joinWords({localized("请输入"), word, localized("名称")}));
    nameCell_->contentView()->addSubview(pindaoName_);

    settingCell_ = formCell(true);
    pindaoSettingLab_ = rowCaption();
    pindaoSettingLab_->setText(word + localized("设定"));
    settingCell_->contentView()->addSubview(pindaoSettingLab_);
    pindaoSettingLabel_ = rowValue();
    settingCell_->contentView()->addSubview(pindaoSettingLabel_);

    descCell_ = formCell(false);
    pindaoDescHiteLab_ = rowCaption();
    pindaoDescHiteLab_->setText(word + localized("简介"));
    descCell_->contentView()->addSubview(pindaoDescHiteLab_);
    pindaoDesc_ = std::make_shared<ui::TextView>(ui::Rect{100, 6, 200, 80});
    pindaoDesc_->setAutoresizingMask(ui::FlexibleWidth);
    pindaoDesc_->accessibilityIdentifier = "channel-form-desc";
    pindaoDesc_->setFont(gfx::Font::systemFont(15));
    // textViewDidChange, which shows and clears the hint, is reached through this delegate.
    pindaoDesc_->setDelegate(sharedAs<CreatePindaoTableVC>());
    descCell_->contentView()->addSubview(pindaoDesc_);
    pindaoDescHite_ = std::make_shared<ui::Label>(ui::Rect{105, 6, 200, 30});
    pindaoDescHite_->setAutoresizingMask(ui::FlexibleWidth);
    // The hint is a separate label lying over the text view. It takes no touches, so a tap on it
    // reaches the text view and starts editing.
    pindaoDescHite_->setUserInteractionEnabled(false);
    pindaoDescHite_->setFont(gfx::Font::systemFont(15));
    pindaoDescHite_->setTextColor(ui::Color::rgb(211, 211, 211, 0.5));
    pindaoDescHite_->setBackgroundColor(ui::Color::clear());
    pindaoDescHite_->setText(descPlaceholder());
    descCell_->contentView()->addSubview(pindaoDescHite_);

    localCell_ = formCell(true);
    pindaoAddrLabel_ = rowCaption();
    pindaoAddrLabel_->setText(localized("所在位置"));
    localCell_->contentView()->addSubview(pindaoAddrLabel_);
    pindaoAddr_ = rowValue();
    localCell_->contentView()->addSubview(pindaoAddr_);

    const double width = ui::Screen::main().size().width;
    // To be called once per build: it adds the shift to the values' current frames, so a second
    // call would move them again.
    placeCaptionColumn(width);
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, 90});
    createPindaoBtn_ = ui::Button::make(ui::ButtonType::Custom, {15, 25, width - 30, 44});
    createPindaoBtn_->setAutoresizingMask(ui::FlexibleWidth);
    createPindaoBtn_->setBackgroundColor(
        KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0)));
    createPindaoBtn_->setTitleColor(ui::Color::white(1));
    createPindaoBtn_->setCornerRadius(2);
    createPindaoBtn_->setClipsToBounds(true);
    createPindaoBtn_->setTitle(localized("创建") + word);
    // One button serves both uses, and the mode is looked up at the tap. Anything that is not an
    // edit goes out as an application.
    createPindaoBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) {
        if (editMode())
            requestEditPindao();
        else
            requestCreatePindao();
    });
    footer->addSubview(createPindaoBtn_);
    tableView()->setTableFooterView(footer);
}

void CreatePindaoTableVC::placeCaptionColumn(double width)
{
    // The captions' column is as wide as its longest caption ("Channel settings") up to two fifths
    // of the screen; the values move after it, keeping their right edges.
    const std::shared_ptr<ui::Label> captions[]
        = {pindaoIcoLab_, pindaoNameLab_, pindaoSettingLab_, pindaoDescHiteLab_, pindaoAddrLabel_};
    double column = kCaptionColumn;
    // The width is rounded up before the gap is added: a caption 110.3 wide asks for 111 + 8 =
    // 119.
    for (const auto& caption : captions)
        column = std::max(column, std::ceil(caption->sizeThatFits({}).width) + kCaptionGap);
    // On a screen 320 wide the limit is 128, so a column of 119 stands and one of 140 is cut to
    // 128. On a screen 200 wide two fifths is only 80, and the inner max keeps the limit at 90.
    column = std::min(column, std::max(kCaptionColumn, std::floor(width * 0.4)));
    for (const auto& caption : captions) {
        const ui::Rect frame = caption->frame();
        caption->setFrame({frame.x(), frame.y(), column, frame.height()});
    }
    // With a column of 119 the shift is 29: a value at 105 that is 200 wide moves to 134 and
    // becomes 171 wide, so its right edge stays at 305. With no caption over the minimum the shift
    // is 0 and nothing moves.
    const double shift = column - kCaptionColumn;
    const std::shared_ptr<ui::View> values[]
        = {pindaoName_, pindaoSettingLabel_, pindaoDesc_, pindaoDescHite_, pindaoAddr_};
    for (const auto& value : values) {
        const ui::Rect frame = value->frame();
        value->setFrame({frame.x() + shift, frame.y(), frame.width() - shift, frame.height()});
    }
}

// Editing leaves out the posting rule and the place. Hiding a cell does not take its row away: the
// rule's row is collapsed by heightForRowAtIndexPath, while the place row, the last one, keeps its
// height.
void CreatePindaoTableVC::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    if (editMode()) {
        localCell_->setHidden(true);
        settingCell_->setHidden(true);
    }
}

// Section 0 holds the icon; section 1 holds name, posting rule, description and place, in that
// order. cellForRowAtIndexPath, heightForRowAtIndexPath and didSelectRowAtIndexPath use the same
// row numbers, so a new or moved row has to be changed in all of them.
long CreatePindaoTableVC::numberOfRowsInSection(ui::TableView&, long section)
{
    return section == 0 ? 1 : 4;
}

std::shared_ptr<ui::TableViewCell> CreatePindaoTableVC::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return iconCell_;
    switch (indexPath.row) {
    case 0:
        return nameCell_;
    case 1:
        return settingCell_;
    case 2:
        return descCell_;
    default:
        return localCell_;
    }
}

double CreatePindaoTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The picture starts at 45, under its caption, and is 120 high, which leaves 15 below it.
    if (indexPath.section == 0)
        return 180;
    // Collapses the rule's row when editing, to go with the cell hidden in viewWillAppear.
    if (indexPath.row == 1)
        return editMode() ? 0.01 : 45;
    // The text view starts at 6 and is 80 high, which leaves the same 6 below it.
    if (indexPath.row == 2)
        return 92;
    return 45;
}

void CreatePindaoTableVC::hideKeyboard()
{
    if (pindaoName_->isFirstResponder())
        pindaoName_->resignFirstResponder();
    if (pindaoDesc_->isFirstResponder())
        pindaoDesc_->resignFirstResponder();
}

void CreatePindaoTableVC::scrollViewWillBeginDragging(ui::ScrollView&)
{
    hideKeyboard();
}

void CreatePindaoTableVC::textViewDidChange(ui::TextView& textView)
{
    if (&textView != pindaoDesc_.get())
        return;
    // The hint is shown and removed through its text, not by hiding the label, because hiding is
    // what marks a form that only shows a channel.
    pindaoDescHite_->setText(textView.text().empty() ? descPlaceholder() : std::string());
}

// Deselecting and closing the keyboard happen in every mode, before the read-only check. The icon
// row needs no navigation controller, but the rule and place rows push a screen and do nothing
// without one.
void CreatePindaoTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    hideKeyboard();
    if (viewMode())
        return;
    if (indexPath.section == 0 && indexPath.row == 0) {
        pickPhoto();
        return;
    }
    auto navigation = navigationController();
    if (indexPath.section != 1 || !navigation)
        return;
    if (indexPath.row == 1) {
        // The form passes itself as the delegate, and the choice comes back through
        // pindaoSettingTableVC.
        auto rules = std::make_shared<PindaoSettingTableVC>(sharedAs<CreatePindaoTableVC>());
        rules->setTitle(channelWord() + localized("设定"));
        navigation->pushViewController(rules, true);
    } else if (indexPath.row == 3) {
        auto picker = ScreenRouter::shared().make(kPlacePicker, base::Json::object());
        if (!picker)
            return;
        picker->setTitle(localized("选择位置"));
        // The handler holds the form weakly, so the picker does not keep it alive, and a place
        // picked after the form has gone is dropped.
        const std::weak_ptr<ui::ViewController> weak = sharedController();
        composer::setPlacePickerHandler(*picker, [weak](const std::optional<std::string>& place) {
            if (auto form = std::dynamic_pointer_cast<CreatePindaoTableVC>(weak.lock()))
                form->selectedLocation(place);
        });
        navigation->pushViewController(picker, true);
    }
}

// The label and the value are set together, so the rule on screen is the one a request sends as
// k_status.
void CreatePindaoTableVC::pindaoSettingTableVC(PindaoSettingTableVC&, const std::string& title, int32_t value)
{
    pindaoSettingLabel_->setText(title);
    settingValue_ = value;
}

// No place empties the label. An application reads the place from that label, but an edit sends
// the address and coordinates held in pindao_, so in edit mode they must be written there too.
void CreatePindaoTableVC::selectedLocation(const std::optional<std::string>& place)
{
    pindaoAddr_->setText(place.value_or(""));
    if (editMode()) {
        // The device's last position, not the place's.
        const LastPosition& settings = LastPosition::shared();
        pindao_->gps_lng = settings.longitude;
        pindao_->gps_lat = settings.latitude;
        pindao_->addr = place.value_or("");
    }
}

// Does nothing on a device without a photo library. The choice returns through the picker's
// delegate methods below.
void CreatePindaoTableVC::pickPhoto()
{
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::PhotoLibrary))
        return;
    auto self = sharedAs<CreatePindaoTableVC>();
    auto picker
        = presentAlbumPicker(*this, std::static_pointer_cast<kits::MultiImagePickerDelegate>(self), 1);
    picker->allowsMultipleSelection = false;
}

void CreatePindaoTableVC::imagePickerDidSelectAsset(
    kits::MultiImagePicker& picker, const kits::PhotoAsset& asset)
{
    // A single choice takes the same path as a list, so the upload and the closing of the picker
    // are written once.
    imagePickerDidSelectAssets(picker, {asset});
}

// Only the first photo is used. An empty list or a photo without an image uploads nothing, yet the
// picker closes in each case. The upload carries on after that and ends in uploadFinished.
void CreatePindaoTableVC::imagePickerDidSelectAssets(
    kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets)
{
    if (!assets.empty() && !assets.front().fullScreenImage.isNull())
        UploadImage::uploadWithImage(assets.front().fullScreenImage,
            requestScope().guard(
                [this](const std::optional<std::string>& tag, const auto&) { uploadFinished(tag); }));
    imagePickerDidCancel(picker);
}

void CreatePindaoTableVC::imagePickerDidCancel(kits::MultiImagePicker& picker)
{
    // The picker may sit inside a navigation controller. That container is then the screen that
    // was presented, so it is the one asked for its presenter.
    std::shared_ptr<ui::ViewController> shown = picker.navigationController();
    if (!shown)
        shown = picker.sharedController();
    if (auto presenter = shown->presentingViewController())
        presenter->dismissViewController(true);
}

void CreatePindaoTableVC::uploadFinished(const std::optional<std::string>& tag)
{
    // A missing tag and a tag with no picture id in it are both treated as a failed upload. The
    // picture chosen before, and its id, then stay as they were.
    const std::optional<long long> id = tag ? KRCoreTextRegularMatch::pictureIdFromTag(*tag) : std::nullopt;
    if (!id) {
        BrintUtil::showMsg("", localized("图片上传失败"));
        return;
    }
    setPindaoImageWithImageID(static_cast<long>(*id));
}

// Zero means no picture: the default image is shown and both requests refuse to send. Any other id
// is stored at once, before its image has loaded, so sending does not wait for the download.
void CreatePindaoTableVC::setPindaoImageWithImageID(long imageId)
{
    pindaoImageID_ = imageId;
    const gfx::Image placeholder
        = gfx::Image::named(wire("默认频道图片_创建频道_社区")).value_or(gfx::Image());
    if (imageId == 0) {
        pindaoImage_->setImage(placeholder);
        return;
    }
    kits::setImage(*pindaoImage_, ApiUrl::getImageUrlStrFromID(imageId, 120), placeholder);
}

// Fills more than the screen. The picture id and the posting rule are also what an edit sends
// back, so a member who changes only the name still passes the picture check and returns the rule
// unchanged, though its row is hidden.
void CreatePindaoTableVC::showPindaoInfo()
{
    if (!pindao_)
        return;
    setPindaoImageWithImageID(static_cast<long>(base::longLongValue(base::Json(pindao_->imageId))));
    pindaoName_->setText(pindao_->name);
    pindaoDesc_->setText(pindao_->desc);
    // Cleared here by hand, so that the hint does not lie over the description just filled in.
    pindaoDescHite_->setText("");
    pindaoAddr_->setText(pindao_->addr);
    pindaoSettingLabel_->setText(PindaoSetting::pindaoSettingTitleByValue(pindao_->statusValue));
    settingValue_ = static_cast<int32_t>(pindao_->statusValue);
}

void CreatePindaoTableVC::toast(const std::string& text)
{
    Praise::hudShowTextOnly(text, sharedController());
}

void CreatePindaoTableVC::closeLater(double delay)
{
    base::after(delay, requestScope().guard([this] {
        auto navigation = navigationController();
        // The member may have gone back or opened another screen during the delay. Popping only
        // when the form is on top, and is not the first screen of the stack, keeps this from
        // closing something else.
        if (navigation && navigation->topViewController() == sharedController()
            && navigation->viewControllers().size() > 1)
            navigation->popViewController(true);
    }));
}

// The checks run in order and the first one to fail shows its message and stops, so nothing is
// sent and the button keeps its title. sending_ is set only after all of them have passed.
void CreatePindaoTableVC::requestCreatePindao()
{
    if (sending_)
        return;
    const std::string word = channelWord();
    if (!BrintUtil::isLogined()) {
        toast(localized("您还未登录"));
        return;
    }
    if (pindaoName_->text().empty()) {
        toast(localized("请输入") + word + localized("名"));
        return;
    }
    // Nine UTF-16 units are refused and ten pass. A common Chinese character counts as one, but an
    // emoji outside the basic plane counts as two, so five of those are enough.
    if (base::utf16Length(pindaoDesc_->text()) <= 9) {
        toast(base::replaceAll(localized("%@简介字数不能小于10"), "%@", word));
        return;
    }
    if (pindaoImageID_ == 0) {
        toast(localized("请选择") + word + localized("图片"));
        return;
    }
    // The coordinates are the device's last position at the moment of sending, whatever place was
    // picked; only the name in loc_addr comes from the picker. Without a pick that name goes out
    // empty, since no check asks for it.
    const LastPosition& settings = LastPosition::shared();
    const base::Json fields = {{"uid", BrintUtil::getUdidStr()}, {"name", pindaoName_->text()},
        {"desc", pindaoDesc_->text()}, {"app_kind", QuilTools::getApp_kind()},
        {"img_id", std::to_string(pindaoImageID_)}, {"k_status", std::to_string(settingValue_)},
        {"audio_id", ""}, {"audio_len", ""}, {"gps_lng", settings.longitudeStr()},
        {"gps_lat", settings.latitudeStr()}, {"loc_addr", pindaoAddr_->text()}};
    createPindaoBtn_->setTitle(localized("创建中..."));
    sending_ = true;
    // The word is captured by value because the reply comes after this method has returned.
    ActionRequest::send(requestScope(), channelcreation::ApplyForChannel{fields},
        [this, word](const ActionResult<ActionNone>& result) {
            if (result.isDone()) {
                // Stays "sending": one application per form.
                createPindaoBtn_->setTitle(localized("创建成功"));
                toast(localized("申请创建频道成功，正在审核中"));
                closeLater(kCreatePopDelay);
                return;
            }
            // A failure opens the form for another try: the flag is cleared and the button gets
            // back the title it had before sending. The fields are not touched, so nothing has to
            // be typed again.
            sending_ = false;
            toast(localized("创建失败") + "：" + channelcreation::replyText(result));
            createPindaoBtn_->setTitle(localized("创建") + word);
        });
}

// Follows the same steps as requestCreatePindao with two differences in the checks: the channel
// must have an id, and the description need only be non-empty, with no minimum of ten.
void CreatePindaoTableVC::requestEditPindao()
{
    if (sending_)
        return;
    const std::string word = channelWord();
    if (!BrintUtil::isLogined()) {
        toast(localized("您还未登录"));
        return;
    }
    // The method is public and can be called without a channel, so pindao_ is tested here although
    // editMode already requires it for the button.
    if (!pindao_ || pindao_->pindaoId.empty()) {
        toast(localized("未知的") + word);
        return;
    }
    if (pindaoName_->text().empty()) {
        toast(localized("请输入") + word + localized("名"));
        return;
    }
    if (pindaoDesc_->text().empty()) {
        toast(localized("请输入") + word + localized("简介"));
        return;
    }
    if (pindaoImageID_ == 0) {
        toast(localized("请选择") + word + localized("图片"));
        return;
    }
    // Address and coordinates come from pindao_: the loaded ones, or those selectedLocation wrote.
    // The coordinates pass through float, which near 116 has steps of about 0.0000076, so
    // 116.397128 goes out as 116.397125.
    const base::Json fields = {{"id", pindao_->pindaoId}, {"uid", BrintUtil::getUdidStr()},
        {"name", pindaoName_->text()}, {"desc", pindaoDesc_->text()}, {"app_kind", QuilTools::getApp_kind()},
        {"img_id", std::to_string(pindaoImageID_)}, {"k_status", std::to_string(settingValue_)},
        {"audio_id", ""}, {"audio_len", ""}, {"gps_edit", "true"},
        {"gps_lng", sixDecimals(static_cast<float>(pindao_->gps_lng))},
        {"gps_lat", sixDecimals(static_cast<float>(pindao_->gps_lat))}, {"addr", pindao_->addr}};
    createPindaoBtn_->setTitle(localized("保存中..."));
    sending_ = true;
    ActionRequest::send(requestScope(), channelcreation::EditChannel{fields},
        [this, word](const ActionResult<ActionNone>& result) {
            if (result.isDone()) {
                // sending_ stays set, so further taps during the second before the form closes do
                // not save again.
                createPindaoBtn_->setTitle(localized("保存成功"));
                closeLater(kSavePopDelay);
                return;
            }
            sending_ = false;
            toast(localized("保存失败") + "：" + channelcreation::replyText(result));
            createPindaoBtn_->setTitle(localized("保存") + word);
        });
}
