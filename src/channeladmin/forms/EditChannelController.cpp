/*
 * Builds and runs the page that edits a channel, from filling the controls to sending the changed
 * values. viewDidLoad creates the fixed controls and then calls Getdata, which adds the rows the
 * channel's kind needs and fills in its values; viewWillLayoutSubviews stacks whatever exists from
 * top to bottom. The pointers editView_, namePencil_, powerRow_ and intoView_ may stay null and so
 * record which layout is in use. Edits stay in the controls, in power_ and in pindaoImageID_ until
 * DoneEdited checks them and sends one request, with saving_ blocking a second one meanwhile.
 */
#include "channeladmin/forms/EditChannelController.h"

#include "channeladmin/create/ChannelCreation.h"
#include "channeladmin/create/ChannelModel.h"
#include "channeladmin/create/DividedIntoTheEditorController.h"
#include "composer/public/AlbumSelectionRule.h"
#include "models/channels/Pindao.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ActionRequest.h"
#include "core/net/ApiUrl.h"
#include "core/net/UploadImage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/text/LabelSize.h"
#include "uikit/text/XNFontSize.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "base/Utf16.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/CameraPicker.h"
#include "kits/ImageCache.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kIconSide = 70;
// The picture's side with a margin of 15 above and below: 15 + 70 + 15 = 100.
constexpr double kIconBlockHeight = 100;
constexpr double kNameHeight = 50;
constexpr double kDescHeight = 150;
constexpr double kRowHeight = 45;
constexpr double kPencil = 15;
// The name's caption at its narrowest (the Chinese caption's room) and the gap before its field.
constexpr double kNameCaption = 60;
constexpr double kNameGap = 5;
// Has to match the font set on nameField_, since placeNamePencil measures the name with it;
// another size would put the pencil over the text or away from its end.
const gfx::Font kNameMeasureFont = gfx::Font::systemFont(13);

std::shared_ptr<ui::Label> blackLabel(const std::string& text)
{
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(ui::Color::black());
    return label;
}

// The frame set here only fixes the size; the layout pass gives each pencil its position later.
std::shared_ptr<ui::Button> pencil()
{
    auto button = ui::Button::make();
    button->setBackgroundImage(gfx::Image::named("edit.png").value_or(gfx::Image()));
    button->setFrame({0, 0, kPencil, kPencil});
    return button;
}

std::shared_ptr<ui::View> whiteBlock()
{
    auto block = std::make_shared<ui::View>();
    block->setBackgroundColor(ui::Color::white(1));
    return block;
}

} // namespace

// A null channel is accepted: the fields then start empty, the rows for special kinds are left
// out, and the save sends an empty id and status 0.
EditChannelController::EditChannelController(channeladmin::EditChannelFormParams params)
    : pindao_(std::move(params.pindao))
    , pindaoMode_(params.pindaoMode)
{
}

// Masks the status instead of comparing it, so a value that carries other bits as well still
// counts. A true result also proves that pindao_ is set.
bool EditChannelController::certification() const
{
    return pindao_ && (pindao_->statusValue & channelcreation::kCertificationKind) != 0;
}

// Compares the whole status, unlike certification(): a value with further bits set is not a paid
// kind. True also means pindao_ is set, which addPowerRow needs.
bool EditChannelController::paidKind() const
{
    return pindao_
        && (pindao_->statusValue == channelcreation::kPaidMoneyKind
            || pindao_->statusValue == channelcreation::kPaidPointsKind);
}

void EditChannelController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto& center = base::NotificationCenter::defaultCenter();
    textChange_ = center.addObserver(
        ui::TextField::kTextDidChange, [this](const base::Notification&) { placeNamePencil(); });
    // Only the description moves the page up; editing the name leaves it in place.
    keyboardShown_ = center.addObserver(ui::Keyboard::kDidShow, [this](const base::Notification&) {
        if (!descView_->isFirstResponder())
            return;
        const ui::Size screen = ui::Screen::main().size();
        // The width is tested first: a 414 by 736 screen moves up by 110, a 320 by 480 one by 200
        // and a 375 by 667 one by 150.
        const double y = screen.width > 400 ? -110 : (screen.height == 480 ? -200 : -150);
        ui::View::animate(0.2, [this, y] {
            const ui::Rect frame = view()->frame();
            view()->setFrame({frame.x(), y, frame.width(), frame.height()});
        });
    });
    // Puts the page back at 0 whichever field had the keyboard, so nothing has to remember whether
    // it was shifted.
    keyboardHidden_ = center.addObserver(ui::Keyboard::kDidHide, [this](const base::Notification&) {
        ui::View::animate(0.2, [this] {
            const ui::Rect frame = view()->frame();
            view()->setFrame({frame.x(), 0, frame.width(), frame.height()});
        });
        // The preview follows the typed label.
        if (editView_)
            editView_->CertifyFlagBtn->setTitle(editView_->nameTextField->text());
    });
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));

    iconBack_ = whiteBlock();
    view()->addSubview(iconBack_);
    shadowView_ = std::make_shared<ui::View>(ui::Rect{15, 15, kIconSide, kIconSide});
    iconBack_->addSubview(shadowView_);
    icon_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kIconSide, kIconSide});
    icon_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    shadowView_->addSubview(icon_);
    iconButton_ = ui::Button::make(ui::ButtonType::Custom, {15, 15, kIconSide, kIconSide});
    iconButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) { SelectIcon(); });
    iconBack_->addSubview(iconButton_);
    typeCaption_ = blackLabel(localized("频道类型"));
    typeCaption_->setTextColor(ui::Color::rgb(153, 153, 153));
    typeCaption_->setFont(gfx::Font::systemFont(13));
    iconBack_->addSubview(typeCaption_);
    typeLabel_ = blackLabel(localized("频道"));
    typeLabel_->setFont(gfx::Font::systemFont(16));
    typeLabel_->accessibilityIdentifier = "channel-kind";
    iconBack_->addSubview(typeLabel_);

    nameBack_ = whiteBlock();
    view()->addSubview(nameBack_);
    nameCaption_ = blackLabel(localized("名称"));
    nameBack_->addSubview(nameCaption_);
    nameField_ = std::make_shared<ui::TextField>();
    nameField_->setFont(gfx::Font::systemFont(13));
    nameField_->textColor = ui::Color::rgb(51, 51, 51);
    nameField_->setDelegate(sharedAs<EditChannelController>());
    nameBack_->addSubview(nameField_);

    descBack_ = whiteBlock();
    view()->addSubview(descBack_);
    // The table keeps a blank before "Intro" to follow the channel word; alone it shows without.
    descCaption_ = blackLabel(base::trim(localized("简介")));
    descBack_->addSubview(descCaption_);
    descView_ = std::make_shared<ui::TextView>();
    descView_->setFont(gfx::Font::systemFont(14));
    descView_->setTextColor(ui::Color::rgb(102, 102, 102));
    descView_->setDelegate(sharedAs<EditChannelController>());
    descBack_->addSubview(descView_);

    saveButton_ = ui::Button::make();
    saveButton_->setTitle(localized("保存"));
    saveButton_->setTitleColor(ui::Color::white(1));
    saveButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    saveButton_->setBackgroundColor(
        KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0)));
    saveButton_->setCornerRadius(4);
    saveButton_->setClipsToBounds(true);
    saveButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) { DoneEdited(); });
    view()->addSubview(saveButton_);

    // Comes last because it fills and adds to the views made above; any earlier, it would use
    // pointers that are still null.
    Getdata();
}

void EditChannelController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
}

// Runs once, from viewDidLoad; a second call would add another set of pencils and kind rows. The
// rows are decided before the values are filled in, because the name pencil and the certification
// fields depend on editView_.
void EditChannelController::Getdata()
{
    shadowView_->setCornerRadius(8);
    shadowView_->setBorderWidth(0.3);
    shadowView_->setBorderColor(ui::Color::rgb(153, 153, 153));
    shadowView_->setClipsToBounds(true);
    icon_->setCornerRadius(8);
    icon_->setClipsToBounds(true);

    if (paidKind()) {
        addPowerRow();
        intoView_ = whiteBlock();
        auto caption = blackLabel(localized("收益分成"));
        caption->setFrame({15, 0, 200, kRowHeight});
        intoView_->addSubview(caption);
        auto arrow = std::make_shared<ui::ImageView>(ui::Rect{0, 17, 5, 10});
        arrow->setImage(gfx::Image::named("fanceCell_3.0.png").value_or(gfx::Image()));
        arrow->setAutoresizingMask(ui::FlexibleLeftMargin);
        arrow->setFrame({ui::Screen::main().size().width - 25, 17, 5, 10});
        intoView_->addSubview(arrow);
        auto into = ui::Button::make();
        // The button starts without a frame and takes its area from the row: as the layout pass
        // sizes intoView_, the flexible width and height let it grow along.
        into->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        into->addTarget(ui::TouchUpInside, [this](ui::Control&) { channelIntoTag(); });
        intoView_->addSubview(into);
        view()->addSubview(intoView_);
    }
    // Asks for the exact status on top of the mask, so a channel whose status has other bits too
    // keeps the plain name row.
    if (certification() && pindao_->statusValue == channelcreation::kCertificationKind) {
        editView_ = CeritfyFlagEditView::make();
        nameBack_->addSubview(editView_);
        // Hidden and not removed, because the layout pass still places both and DoneEdited still
        // reads the field.
        nameCaption_->setHidden(true);
        nameField_->setHidden(true);
    }
    if (intoView_ && KRAppSetting::standardSetting()->isOpenPostTradingAuth())
        intoView_->setHidden(true);

    // A kind without a name leaves the general word that viewDidLoad put in the label.
    if (pindao_)
        if (std::string kind = ChannelModel::nameOfKind(pindao_->statusValue); !kind.empty())
            typeLabel_->setText(kind);

    const std::string name = pindao_ ? pindao_->name : std::string();
    nameField_->setText(name);
    descView_->setText(pindao_ ? pindao_->desc : std::string());
    // Both stay locked until their pencils are tapped.
    nameField_->setUserInteractionEnabled(false);
    descView_->setUserInteractionEnabled(false);
    // This also sets pindaoImageID_, so a save without a newly chosen picture sends the channel's
    // current id again.
    setPindaoImageWithImageID(
        pindao_ ? static_cast<long>(base::longLongValue(base::Json(pindao_->imageId))) : 0);

    // The certification form brings its own name field, so no pencil is made for it; this is why
    // placeNamePencil has to test for null.
    if (!editView_) {
        namePencil_ = pencil();
        namePencil_->addTarget(ui::TouchUpInside, [this](ui::Control&) { StartEditingPDName(); });
        nameBack_->addSubview(namePencil_);
    }
    descPencil_ = pencil();
    descPencil_->addTarget(ui::TouchUpInside, [this](ui::Control&) { StartEditingPDDescribe(); });
    descBack_->addSubview(descPencil_);

    // editView_ is made only when certification() holds, so pindao_ can be read here without a
    // test.
    if (editView_) {
        editView_->CertifyFlagBtn->setTitle(name);
        editView_->nameTextField->setText(pindao_->label_name);
        editView_->channelNameTextField->setText(name);
        // A channel without a label text starts with its own name as the label.
        if (editView_->nameTextField->text().empty())
            editView_->nameTextField->setText(name);
    }
}

// Called only for the paid kinds, so pindao_ is set. power_ keeps the text key and pmLabel_ its
// translation, which lets DoneEdited compare the choice whatever language is shown.
void EditChannelController::addPowerRow()
{
    powerRow_ = whiteBlock();
    const double width = ui::Screen::main().size().width;
    auto line = std::make_shared<ui::View>(ui::Rect{0, 0, width, 1});
    line->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    powerRow_->addSubview(line);
    auto caption = blackLabel(localized("频道权限"));
    caption->sizeToFit();
    // Centres the caption on y = 22, about the middle of the 45-point row: a height of 18 gives y
    // = 13.
    caption->setFrame(
        {15, 22 - caption->frame().height() / 2, caption->frame().width(), caption->frame().height()});
    powerRow_->addSubview(caption);
    // DoneEdited maps the choice back to the same 0 and -1. A different number leaves power_ empty
    // and the label blank.
    power_ = pindao_->channelPm == 0 ? channelPowerVc::kManagersOnly
        : pindao_->channelPm == -1    ? channelPowerVc::kEverybody
                                      : "";
    pmLabel_ = blackLabel(power_.empty() ? std::string() : localized(power_));
    pmLabel_->setFrame({caption->frame().maxX() + 27, caption->frame().y(), 150, caption->frame().height()});
    powerRow_->addSubview(pmLabel_);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{width - 25, 17, 5, 10});
    arrow->setImage(gfx::Image::named("fanceCell_3.0.png").value_or(gfx::Image()));
    powerRow_->addSubview(arrow);
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { channelDesContantViewTap(); });
    powerRow_->addGestureRecognizer(tap);
    view()->addSubview(powerRow_);
}

// Each block starts from the bottom of the one before it, so the order of the steps matters. With
// the plain name row, the name block spans 110 to 160 and the description 170 to 320, and the save
// button starts at 340. A paid kind's power row takes 320 to 365 and a visible revenue row 375 to
// 420, which moves the button to 440.
void EditChannelController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    const double width = view()->bounds().width();
    iconBack_->setFrame({0, 0, width, kIconBlockHeight});
    typeCaption_->setFrame({kIconSide + 30, 25, width - kIconSide - 45, 18});
    typeLabel_->setFrame({kIconSide + 30, 50, width - kIconSide - 45, 22});
    const double nameHeight = editView_ ? CeritfyFlagEditView::kHeight : kNameHeight;
    nameBack_->setFrame({0, kIconBlockHeight + 10, width, nameHeight});
    // The name's caption takes its word's width up to a third of the row, the field the rest.
    nameCaption_->setFrame({15, 15, kNameCaption, 20});
    LabelSize::fitOneLine(*nameCaption_, std::max(kNameCaption, std::floor(width / 3)));
    // Uses the fitted caption width, so it must follow fitOneLine. In a view 320 wide, a caption
    // fitted to 80 gives nameX = 15 + 80 + 5 = 100 and a field of 320 - 40 - 100 = 180. The field
    // ends 40 short of the right edge, which leaves room for the pencil.
    const double nameX = 15 + std::max(kNameCaption, nameCaption_->frame().width()) + kNameGap;
    nameField_->setFrame({nameX, 10, width - 40 - nameX, 30});
    if (editView_)
        editView_->setFrame({0, 0, width, CeritfyFlagEditView::kHeight});
    // Reads the frames of nameField_ and nameBack_, so both must be set by now.
    placeNamePencil();
    descBack_->setFrame({0, nameBack_->frame().maxY() + 10, width, kDescHeight});
    // The description's caption has the row up to its pencil.
    descCaption_->setFrame({15, 12, 100, 20});
    LabelSize::fitOneLine(*descCaption_, width - 38 - 8 - 15);
    descView_->setFrame({10, 36, width - 20, kDescHeight - 44});
    // During editing this pencil follows the caret, and a layout pass must not pull it back to the
    // corner.
    if (!descView_->isFirstResponder())
        descPencil_->setFrame({width - 38, 15, kPencil, kPencil});
    double y = descBack_->frame().maxY();
    if (powerRow_) {
        powerRow_->setFrame({0, y, width, kRowHeight});
        y += kRowHeight;
    }
    // A hidden revenue row takes no room, its gap of 10 included, so the save button sits 55
    // points higher.
    if (intoView_ && !intoView_->isHidden()) {
        intoView_->setFrame({0, y + 10, width, kRowHeight});
        y += 10 + kRowHeight;
    }
    saveButton_->setFrame({15, y + 20, width - 30, 44});
}

// Runs after layout and on text changes, which keeps the pencil right behind the name while it is
// typed. A field at x = 80 with text 60 wide puts it at 80 + 60 + 5 = 145; in the 50-point row its
// y is (50 - 15) / 2 = 17.5.
void EditChannelController::placeNamePencil()
{
    if (!namePencil_)
        return;
    const ui::Rect field = nameField_->frame();
    const double textWidth
        = XNFontSize::textSizeWithFont(nameField_->text(), kNameMeasureFont, {field.width(), field.height()})
              .width;
    namePencil_->setFrame(
        {field.x() + textWidth + 5, (nameBack_->bounds().height() - kPencil) / 2, kPencil, kPencil});
}

// Hands the power page this controller and the current key; the choice comes back through
// selectedChannelPowerWithPm.
void EditChannelController::channelDesContantViewTap()
{
    auto page = std::make_shared<channelPowerVc>(
        sharedAs<EditChannelController>(), power_);
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

// Changes only this page's state; the new power is sent with the next save, as kind_auth.
void EditChannelController::selectedChannelPowerWithPm(const std::string& power)
{
    power_ = power;
    if (pmLabel_)
        pmLabel_->setText(localized(power));
}

// Unlocks and focuses the field in one tap. textFieldDidEndEditing locks it again, so the next
// edit has to start from the pencil too.
void EditChannelController::StartEditingPDName()
{
    nameField_->setUserInteractionEnabled(true);
    nameField_->becomeFirstResponder();
}

void EditChannelController::StartEditingPDDescribe()
{
    descView_->setUserInteractionEnabled(true);
    descView_->becomeFirstResponder();
}

void EditChannelController::textFieldDidEndEditing(ui::TextField& field)
{
    field.setUserInteractionEnabled(false);
}

void EditChannelController::textViewDidEndEditing(ui::TextView& textView)
{
    textView.setUserInteractionEnabled(false);
}

void EditChannelController::textViewDidChange(ui::TextView& textView)
{
    // The pencil follows the caret.
    const ui::Rect caret = textView.caretRectForPosition(textView.selectedRange().location);
    const ui::Rect frame = descPencil_->frame();
    double y = frame.y();
    // The text view is 106 high, so y follows only a caret above 98: one at 40 gives 48. Further
    // down the pencil keeps its last y, which holds it inside the block, while x goes on
    // following.
    if (caret.y() < textView.frame().height() - 8)
        y = caret.y() + 8;
    descPencil_->setFrame({caret.x() + textView.frame().x() + 5, y, kPencil, kPencil});
}

bool EditChannelController::shouldChangeCharactersInRange(
    ui::TextField& field, base::Utf16Range range, const std::string& replacement)
{
    // Works out the length the edit would leave before it is applied, in UTF-16 units, so a
    // character outside the basic plane counts as two. With 11 units in the field, replacing 2 by
    // 4 gives 11 - 2 + 4 = 13, which is over kLongestName, and the edit is refused.
    const size_t length = base::utf16Length(field.text());
    // The minimum keeps this unsigned subtraction from wrapping round to a huge number when the
    // range is longer than the text.
    const size_t result = length - std::min(range.length, length) + base::utf16Length(replacement);
    if (result <= kLongestName)
        return true;
    toast(localized("名称最多不超过12个字"));
    // A deletion always goes through, even while the name is still too long.
    return replacement.empty();
}

// Counts as the name's check does, against 140 units. A paste that would go over is refused whole,
// not cut to fit, while a deletion passes even if the text stays too long.
bool EditChannelController::shouldChangeTextInRange(
    ui::TextView& textView, base::Utf16Range range, const std::string& replacement)
{
    const size_t length = base::utf16Length(textView.text());
    const size_t result = length - std::min(range.length, length) + base::utf16Length(replacement);
    if (result <= kLongestDescription)
        return true;
    toast(localized("描述最多不超过140个字"));
    return replacement.empty();
}

// The page is the picker's delegate, so the outcome arrives in one of the three imagePicker
// methods below, and each of them closes the picker through dismissPicker.
void EditChannelController::SelectIcon()
{
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::PhotoLibrary))
        return;
    auto self = sharedAs<EditChannelController>();
    auto picker
        = presentAlbumPicker(*this, std::static_pointer_cast<kits::MultiImagePickerDelegate>(self), 1);
    picker->allowsMultipleSelection = false;
}

// When the picker sits in a navigation controller, that container is what was presented, so its
// presenter is the one to ask. Without a presenter nothing happens.
void EditChannelController::dismissPicker(ui::ViewController& picker)
{
    std::shared_ptr<ui::ViewController> shown = picker.navigationController();
    if (!shown)
        shown = picker.sharedController();
    if (auto presenter = shown->presentingViewController())
        presenter->dismissViewController(true);
}

void EditChannelController::imagePickerDidSelectAsset(
    kits::MultiImagePicker& picker, const kits::PhotoAsset& asset)
{
    uploadImg(asset.fullScreenImage);
    dismissPicker(picker);
}

void EditChannelController::imagePickerDidSelectAssets(
    kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets)
{
    // One picture is enough for a channel, so the first is taken; an empty list closes the picker
    // and keeps the current picture.
    if (!assets.empty())
        uploadImg(assets.front().fullScreenImage);
    dismissPicker(picker);
}

void EditChannelController::imagePickerDidCancel(kits::MultiImagePicker& picker)
{
    dismissPicker(picker);
}

// The reply passes through the request scope's guard to uploadFinished. A null image starts no
// upload and shows no message.
void EditChannelController::uploadImg(const gfx::Image& image)
{
    if (image.isNull())
        return;
    UploadImage::uploadWithImage(image,
        requestScope().guard(
            [this](const std::optional<std::string>& tag, const auto&) { uploadFinished(tag); }));
}

// A missing tag and a tag without a readable id end alike: a message appears, and the earlier
// picture and id stay. On success the id waits on the page for the next save.
void EditChannelController::uploadFinished(const std::optional<std::string>& tag)
{
    const std::optional<long long> id = tag ? KRCoreTextRegularMatch::pictureIdFromTag(*tag) : std::nullopt;
    if (!id) {
        BrintUtil::showMsg("", localized("图片上传失败"));
        return;
    }
    setPindaoImageWithImageID(static_cast<long>(*id));
}

// Sets the id and the shown picture together, so that what the user sees is what a save sends. Id
// 0 shows the placeholder without loading anything and makes DoneEdited ask for a picture.
void EditChannelController::setPindaoImageWithImageID(long imageId)
{
    pindaoImageID_ = imageId;
    const gfx::Image placeholder
        = gfx::Image::named(wire("默认频道图片_创建频道_社区")).value_or(gfx::Image());
    if (imageId == 0) {
        icon_->setImage(placeholder);
        return;
    }
    kits::setImage(*icon_, ApiUrl::getImageUrlStrFromID(imageId, 160), placeholder);
}

void EditChannelController::toast(const std::string& text)
{
    Praise::hudShowTextOnly(text, sharedController());
}

void EditChannelController::channelIntoTag()
{
    if (!pindao_)
        return;
    auto editor
        = std::make_shared<DividedIntoTheEditorController>(static_cast<int32_t>(pindao_->statusValue));
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

// The checks run in order, and the first one that fails shows its message and ends the save.
// saving_ is still false then, so the user can correct the value and tap again.
void EditChannelController::DoneEdited()
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarStyle(0);
    if (saving_)
        return;
    const std::string channelWord = KRAppSetting::standardSetting()->pindaoName;
    const std::string name = nameField_->text();
    const std::string desc = descView_->text();
    if (name.empty()) {
        toast(localized("请输入") + channelWord + localized("名"));
        return;
    }
    // The limit counts UTF-16 units: 9 are refused and 10 pass. The channel word replaces %@ in
    // the message.
    if (base::utf16Length(desc) < kShortestDescription) {
        toast(base::replaceAll(localized("%@简介字数不能小于10"), "%@", channelWord));
        return;
    }
    if (pindaoImageID_ == 0) {
        toast(localized("请选择") + channelWord + localized("图片"));
        return;
    }
    // The reverse of the mapping in addPowerRow: 0 needs both a power row and the managers-only
    // key. Anything else gives -1, including a channel that has no such row.
    const int kindAuth = pmLabel_ && power_ == channelPowerVc::kManagersOnly ? 0 : -1;
    // The status goes back as it came, since this page shows the kind but does not edit it. The
    // picture id and status are sent as strings, kind_auth as a number.
    base::Json fields = {{"id", pindao_ ? pindao_->pindaoId : std::string()},
        {"uid", BrintUtil::getUdidStr()}, {"name", name}, {"desc", desc},
        {"app_kind", QuilTools::getApp_kind()}, {"img_id", std::to_string(pindaoImageID_)},
        {"k_status", std::to_string(pindao_ ? pindao_->statusValue : 0)}, {"audio_id", ""}, {"audio_len", ""},
        {"gps_edit", "true"}, {"gps_lng", ""}, {"gps_lat", ""}, {"addr", ""}, {"kind_auth", kindAuth}};
    if (certification()) {
        if (!editView_ || editView_->channelNameTextField->text().empty()) {
            Praise::hudShowTextOnly(localized("请填写频道名称"), view());
            return;
        }
        if (!editView_->preBtn) {
            Praise::hudShowTextOnly(localized("请选择标志底色"), view());
            return;
        }
        // Replaces the name taken from the hidden plain field with the one typed in the
        // certification form. It must come after fields is built, or the plain name would win.
        fields["name"] = channelcreation::certificationName(editView_->channelNameTextField->text());
        fields["label_name"] = editView_->nameTextField->text();
        fields["label_color"] = channelcreation::labelColor(editView_->preBtn->colorStr());
    }
    // Set only once every check has passed and cleared first thing in the reply, whether that is a
    // success or a failure; a tap in between returns near the top of this method.
    saving_ = true;
    ActionRequest::send(
        requestScope(), channelcreation::EditChannel{fields}, [this](const ActionResult<ActionNone>& result) {
            saving_ = false;
            // Success closes the page; a failure keeps it open with the typed values, ready for
            // another try.
            if (result.isDone()) {
                BrintUtil::showMsg(localized("编辑频道成功"), localized("提示"));
                if (auto navigation = navigationController())
                    navigation->popViewController(true);
                return;
            }
            toast(localized("保存失败") + "：" + channelcreation::replyText(result));
        });
}
