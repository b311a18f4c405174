/*
 * Builds the header of a personal page: avatar, name, badges, tags, last-online line and mute
 * button. make constructs the view and then calls start, which creates the subviews, shows the
 * stored profile and sends the profile and permission requests. Replies come back through weak
 * pointers to handler methods that update the subviews and ask for a new layout. Two user flows
 * hang off the buttons: muting, through one dialog shared by the whole process, and changing the
 * avatar, which runs from picker to upload to save.
 */
#include "social/personal/PersonageSlideBackgroundView.h"

#include "uikit/feedback/MuteDialog.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/Singleton.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/UploadImage.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

std::string headerText(const char* key)
{
    return QLLocalizable::localizedString(key);
}

// The one mute dialog of the process: opening one from any header replaces the earlier one.
std::shared_ptr<MuteDialog>& dialogSlot()
{
    static std::shared_ptr<MuteDialog> slot;
    // The initializer of a function static runs once, so the reset is registered a single time
    // however often the slot is asked for.
    static const bool registered = [] {
        base::registerReset(&slot, [] {
            // Moving the pointer out empties the slot before close runs, so whatever close
            // triggers finds no open dialog.
            if (auto dialog = std::move(slot))
                dialog->close();
        });
        return true;
    }();
    (void)registered;
    return slot;
}

// The header whose dialog is open: the one a mute goes to.
std::weak_ptr<PersonageSlideBackgroundView>& dialogOwner()
{
    // Weak, so an open dialog does not keep its header alive.
    static std::weak_ptr<PersonageSlideBackgroundView> owner;
    return owner;
}

double screenWidth()
{
    return ui::Screen::main().bounds().width();
}

gfx::Image placeholderImage()
{
    // A missing picture yields an empty image instead of an error.
    return gfx::Image::named("nm.png").value_or(gfx::Image());
}

} // namespace

PersonageSlideBackgroundView::PersonageSlideBackgroundView(ui::Rect frame, std::string userId)
    : ui::View(frame)
    , userId_(std::move(userId))
{
}

// start cannot move into the constructor: it hands out weak pointers to this view, and those need
// a shared pointer that already owns it.
std::shared_ptr<PersonageSlideBackgroundView> PersonageSlideBackgroundView::make(
    ui::Rect frame, const std::string& userId)
{
    auto view = std::make_shared<PersonageSlideBackgroundView>(frame, userId);
    view->start();
    return view;
}

PersonageSlideBackgroundView::~PersonageSlideBackgroundView() = default;

std::weak_ptr<PersonageSlideBackgroundView> PersonageSlideBackgroundView::weakSelf()
{
    return sharedAs<PersonageSlideBackgroundView>();
}

// The key names both the viewer and the shown member, so a reply fetched by one account is not
// shown to another. Viewer 7 looking at member 42 gives "#uid:7#to_uid:42" after the address.
std::string PersonageSlideBackgroundView::cacheKey(const std::string& userId)
{
    return ApiUrl::userInfoWYUrlStr() + "#uid:" + BrintUtil::getUdidStr() + "#to_uid:" + userId;
}

void PersonageSlideBackgroundView::start()
{
    const double h = frame().height();
    const double w = screenWidth();
    bg_ = std::make_shared<ui::ImageView>(bounds());
    if (auto picture = gfx::Image::named(wire("个人主页_人物背景_社区.png")))
        bg_->setImage(*picture);
    else
        bg_->setBackgroundColor(Tint::themeColorOrDefault());
    addSubview(bg_);

    // Positions count up from the bottom edge: in a header 200 high the ring spans 102 to 190,
    // leaving 10 below it. The avatar is 80 wide and centred in the 88 of the ring, so a white
    // band of 4 shows around it. The corner radii are half the widths, which makes both circles.
    headBg_ = std::make_shared<ui::ImageView>(ui::Rect{10, h - 98, 88, 88});
    headBg_->setBackgroundColor(ui::Color::white(1));
    headBg_->setCornerRadius(44);
    headBg_->setBorderWidth(1);
    headBg_->setBorderColor(ui::Color::rgb(200, 200, 200));
    headBg_->setClipsToBounds(true);
    addSubview(headBg_);

    head_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 80, 80});
    head_->setCenter(headBg_->center());
    head_->setCornerRadius(40);
    head_->setClipsToBounds(true);
    head_->accessibilityIdentifier = "personal-avatar";
    // The buttons are subviews of this view, so actions holding it strongly would keep it alive
    // for good.
    const auto weak = weakSelf();
    head_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto alive = weak.lock())
            alive->uploadTxClicked();
    });
    addSubview(head_);

    name_ = std::make_shared<ui::Label>();
    name_->accessibilityIdentifier = "member-name";
    name_->setFont(gfx::Font::systemFont(16));
    name_->setTextColor(ui::Color::white(1));
    addSubview(name_);

    gradeLabel_ = std::make_shared<TRMGradeLabel>();
    addSubview(gradeLabel_);
    authorLabel_ = std::make_shared<TRMAuthorityLabel>();
    addSubview(authorLabel_);

    prohibitBtn_
        = ui::Button::make(ui::ButtonType::Custom, {w - 5 - kMuteButtonWidth, h - 30, kMuteButtonWidth, 20});
    prohibitBtn_->setBackgroundColor(Tint::themeColorOrDefault());
    prohibitBtn_->setTitleColor(ui::Color::white(1));
    prohibitBtn_->titleLabel()->setFont(gfx::Font::systemFont(12));
    // Hidden until the viewer's own permission has arrived and allows muting.
    prohibitBtn_->setHidden(true);
    prohibitBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto alive = weak.lock())
            alive->prohibitHandle();
    });
    addSubview(prohibitBtn_);

    tags_.setTapAction([weak](long kindId, const std::string& title) {
        if (auto alive = weak.lock())
            alive->opproveBtnClick(kindId, title);
    });

    // The stored profile shows at once; the last-online line waits for the fresh one.
    const auto cached = KRVUrlCacher().queryByUrlStr(cacheKey(userId_));
    // Without a stored reply an empty object is parsed, so the name, grade, button title and
    // avatar still get starting values.
    showUserInfo(personage::Profile::fromReply(cached.value_or(base::Json::object())));
    if (cached)
        setOpproveArray(personage::Profile::fromReply(*cached).tags);
    // Sent after the stored profile is shown, so the fresh reply replaces the stored one and not
    // the reverse.
    requestUserInfo();
    showProhibiBtn();

    // Created after the stored profile has been shown: showUserInfo fills this label only if it
    // exists, and an earlier creation would display an outdated time.
    msgLabel_ = std::make_shared<ui::Label>();
    msgLabel_->setFont(gfx::Font::systemFont(12));
    msgLabel_->setTextColor(ui::Color::white(1));
    addSubview(msgLabel_);
    setNeedsLayout();
}

void PersonageSlideBackgroundView::requestUserInfo()
{
    const auto weak = weakSelf();
    ActionRequest::send(scope_, personage::FetchHeaderProfile{BrintUtil::getUdidStr(), userId_},
        [weak](const ActionResult<personage::FetchHeaderProfile::Data>& result) {
            if (auto alive = weak.lock())
                alive->handleProfileReply(result);
        });
}

void PersonageSlideBackgroundView::handleProfileReply(
    const ActionResult<personage::FetchHeaderProfile::Data>& result)
{
    // Whatever came: its tags, none when it has no "user_group" (or nothing usable came).
    const personage::FetchHeaderProfile::Data& answer = result.data();
    setOpproveArray(answer.profile.tags);
    // Two tests, because a request can be done while its answer still reports failure. In either
    // case the name, avatar and stored reply stay as they are.
    if (!result.isDone() || !answer.succeeded)
        return;
    // The raw reply is stored, not the parsed profile, because start parses it again with
    // fromReply.
    KRVUrlCacher().insertUrlStr(cacheKey(userId_), answer.reply);
    showUserInfo(answer.profile);
}

void PersonageSlideBackgroundView::showUserInfo(const personage::Profile& profile)
{
    name_->setText(profile.name);
    gradeLabel_->setGrade(profile.userLevel);
    // The title is also the state: prohibitHandle compares it to choose between muting and
    // lifting, so both places must use the same text keys.
    prohibitBtn_->setTitle(profile.disabletalk ? headerText("取消禁言") : headerText("禁言"));
    if (msgLabel_)
        msgLabel_->setText(headerText("最近在线") + ":" + TimeUtil::getFriendlyTime(profile.lastTime));
    kits::setBackgroundImage(
        *head_, ApiUrl::getImageUrlStrFromID(profile.txId, 160), ui::StateNormal, placeholderImage());
    setNeedsLayout();
}

void PersonageSlideBackgroundView::setOpproveArray(const std::vector<KRVMineOpproveTagModel>& tags)
{
    tags_.setOpproveArray(tags, *this);
    for (const auto& button : tags_.tagBtnArrM()) {
        // Adds 5 to the current width, so a button 30 wide becomes 35 wide and 13 high. It belongs
        // here, right after the tags are set: in layoutSubviews, which runs many times, the width
        // could grow with each pass.
        ui::Rect f = button->frame();
        button->setFrame({f.x(), f.y(), f.width() + 5, 13});
    }
    setNeedsLayout();
}

void PersonageSlideBackgroundView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double h = frame().height();
    const double w = screenWidth();
    if (bg_)
        bg_->setFrame(bounds());
    // A layout pass can come before start has built anything; head_ stands in for the subviews
    // made there.
    if (!head_)
        return;
    headBg_->setFrame({10, h - 98, 88, 88});
    head_->setFrame({0, 0, 80, 80});
    head_->setCenter(headBg_->center());

    // Fitting supplies only the width; the height is fixed at 17 and the top lines up with the
    // ring. The labels to the right build on this frame, so the order matters: a name 60 wide ends
    // at 173, the grade takes 178 to 206 and the authority badge starts at 211.
    name_->sizeToFit();
    name_->setFrame({113, headBg_->frame().y(), name_->frame().width(), 17});
    const ui::Rect nameFrame = name_->frame();
    gradeLabel_->setFrame({nameFrame.maxX() + 5, nameFrame.midY() - 7, 28, 14});
    authorLabel_->sizeToFit();
    const ui::Rect authorFitted = authorLabel_->frame();
    // The badge keeps its fitted size and is centred on the middle of the name.
    authorLabel_->setFrame({gradeLabel_->frame().maxX() + 5, nameFrame.midY() - authorFitted.height() / 2,
        authorFitted.width(), authorFitted.height()});

    OpproveTagButtons::Anchors anchors;
    anchors.name = nameFrame;
    anchors.grade = gradeLabel_->frame();
    anchors.authority = authorLabel_->frame();
    // An authority of -1 means no badge, so the tags need not leave room for one.
    anchors.hasAuthority = authorLabel_->authority() != -1;
    anchors.screenWidth = w;
    anchors.wrapsUnderGrade = true;
    // The tags are placed before the last-online line, which reads its position from them.
    tags_.layout(anchors);

    placeMuteButton();
    if (msgLabel_) {
        // A centre of 0 means the tags gave no line, and the name's middle is used. With a header
        // 200 high that middle is 110.5, so the text starts at 120, which puts the centre of a
        // label 13 high 16 below the line.
        const double line = tags_.nextTagBtnCenterY() != 0 ? tags_.nextTagBtnCenterY() : nameFrame.midY();
        const double top = line + 16 - 6.5;
        msgLabel_->setFrame({nameFrame.x(), top, 150, 13});
        // Taller letters (Tibetan) take their height, downwards: the name's line is above.
        LabelSize::growToShowLetters(*msgLabel_);
        // Only the grown height is kept; the position and width are set again in case growing
        // moved them.
        msgLabel_->setFrame({nameFrame.x(), top, 150, msgLabel_->frame().height()});
    }
}

// Keeps the button 5 from the right edge of the screen and 10 above the bottom of the header.
void PersonageSlideBackgroundView::placeMuteButton()
{
    prohibitBtn_->setFrame(
        {screenWidth() - 5 - kMuteButtonWidth, frame().height() - 30, kMuteButtonWidth, 20});
}

void PersonageSlideBackgroundView::showProhibiBtn()
{
    const auto weak = weakSelf();
    ActionRequest::send(
        scope_, FetchUserPm{BrintUtil::getUdidStr()}, [weak](const ActionResult<KrvUserPm>& result) {
            if (auto alive = weak.lock())
                alive->handleOwnPermission(result);
        });
}

// The second request leaves from inside the first one's reply, which fixes the order of their
// effects: this answer may reveal the mute button and the next may hide it again. In the opposite
// order, a super administrator's header could end up with the button showing.
void PersonageSlideBackgroundView::handleOwnPermission(const ActionResult<KrvUserPm>& result)
{
    // The shown member's permission is asked first, so its answer always comes after this one.
    requestTip();
    // A failure here only keeps the button hidden; the badge request has already gone out.
    if (!result.isDone())
        return;
    const int pm = result.data().pmValue();
    // Values 0, 1 and 2 may mute; -1 or 3, for example, leaves the button hidden.
    if (pm >= 0 && pm <= 2)
        prohibitBtn_->setHidden(false);
}

void PersonageSlideBackgroundView::requestTip()
{
    const auto weak = weakSelf();
    ActionRequest::send(scope_, FetchUserPm{userId_}, [weak](const ActionResult<KrvUserPm>& result) {
        if (auto alive = weak.lock())
            alive->handleShownPermission(result);
    });
}

void PersonageSlideBackgroundView::handleShownPermission(const ActionResult<KrvUserPm>& result)
{
    if (!result.isDone())
        return;
    tempKrvUserPm_ = result.data();
    const int pm = tempKrvUserPm_->pmValue();
    const base::Json& kinds = tempKrvUserPm_->kind_ids;
    // True when the kinds are not a list, the list is empty, or its first kind_id is 0.
    const bool firstKindEmpty
        = !kinds.is_array() || kinds.empty() || base::longLongValue(kinds[0], "kind_id") == 0;
    // Tested before the kinds, because a member with -1 and no kinds would otherwise match the
    // next branch and get the badge. A value of 1 whose first kind_id is 5 matches neither branch,
    // so the badge and button stay as they are.
    if (pm == -1) {
        authorLabel_->setAuthority(-1);
    } else if (pm == 0 || firstKindEmpty) {
        // A super administrator: the badge, and nobody mutes them.
        authorLabel_->setAuthority(1);
        prohibitBtn_->setHidden(true);
    }
    placeMuteButton();
    setNeedsLayout();
}

void PersonageSlideBackgroundView::prohibitHandle()
{
    // The button's title tells which action is due: the mute title opens the dialog, and the other
    // one lifts the mute directly.
    if (prohibitBtn_->currentTitle() == headerText("禁言")) {
        showDialog(name_->text());
        return;
    }
    const auto weak = weakSelf();
    ActionRequest::send(scope_,
        personage::LiftMute{BrintUtil::getUdidStr(), userId_, QuilTools::getApp_kind()},
        [weak](const ActionResult<ActionNone>& result) {
            if (auto alive = weak.lock())
                alive->handleLiftAnswer(result);
        });
}

void PersonageSlideBackgroundView::handleLiftAnswer(const ActionResult<ActionNone>& result)
{
    // On failure the title stays, so the next tap tries to lift the mute again.
    if (!result.isDone()) {
        BrintUtil::showMsg("", failureText(result));
        return;
    }
    HudUtil::showTextDialog(headerText("取消禁言成功"), sharedView(), 1);
    // Changing the title also changes the next tap, which now opens the mute dialog.
    prohibitBtn_->setTitle(headerText("禁言"));
}

std::shared_ptr<MuteDialog> PersonageSlideBackgroundView::dialogForTesting()
{
    // Gives the dialog of whichever header opened it last, or null when none is open.
    return dialogSlot();
}

void PersonageSlideBackgroundView::showDialog(const std::string& name)
{
    // The slot is emptied before the earlier dialog closes, and only then is the new one built and
    // stored.
    if (auto earlier = std::move(dialogSlot()))
        earlier->close();
    const auto weak = weakSelf();
    // The confirm action goes to this header through a weak pointer, while the cancel action
    // captures nothing and closes whatever the slot holds.
    auto dialog = MuteDialog::make(
        name,
        [weak] {
            if (auto alive = weak.lock())
                alive->clickOk();
        },
        [] {
            if (auto open = std::move(dialogSlot()))
                open->close();
        });
    // Dialog and owner are set together before showing, because clickOk checks both of them.
    dialogSlot() = dialog;
    dialogOwner() = weak;
    dialog->show();
}

void PersonageSlideBackgroundView::clickOk()
{
    auto dialog = dialogSlot();
    // Stops when no dialog is open or when another header opened it, so the minutes chosen for one
    // member are not applied to a different one.
    if (!dialog || dialogOwner().lock().get() != this)
        return;
    // The minutes are read from the dialog at the moment of the tap, while it is still open.
    const personage::MuteMember mute{BrintUtil::getUdidStr(), userId_, QuilTools::getApp_kind(),
        name_->text(), dialog->getMinuteBySelectTag()};
    const auto weak = weakSelf();
    ActionRequest::send(scope_, mute, [weak](const ActionResult<std::string>& result) {
        if (auto alive = weak.lock())
            alive->handleMuteAnswer(result);
    });
}

void PersonageSlideBackgroundView::handleMuteAnswer(const ActionResult<std::string>& result)
{
    if (!result.isDone()) {
        // Refused: the dialog stays for another try.
        BrintUtil::showMsg("", failureText(result));
        return;
    }
    // The dialog closes only after the mute was accepted. The new title then makes the next tap
    // lift it.
    closeDialog();
    HudUtil::showTextDialog(result.data(), sharedView(), 1);
    prohibitBtn_->setTitle(headerText("取消禁言"));
}

void PersonageSlideBackgroundView::closeDialog()
{
    if (auto dialog = std::move(dialogSlot()))
        dialog->close();
}

void PersonageSlideBackgroundView::uploadTxClicked()
{
    // Only the viewer's own avatar can be changed; on another member's page the tap does nothing.
    if (userId_ != BrintUtil::getUdidStr())
        return;
    // The page is held weakly and may be gone; without it there is nothing to present the sheet
    // on.
    auto page = myVC.lock();
    if (!page)
        return;
    const auto weak = weakSelf();
    auto sheet = ui::AlertController::make(
        headerText("上传新的个人头像"), "", ui::AlertControllerStyle::ActionSheet);
    // The two choices pass 0 for the photo library and 1 for the camera; pickPhotoWithSourceType
    // treats any value but 0 as the camera.
    sheet->addAction(
        ui::AlertAction::make(headerText("相册上传"), ui::AlertActionStyle::Default, [weak](const auto&) {
            if (auto alive = weak.lock())
                alive->pickPhotoWithSourceType(0);
        }));
    sheet->addAction(
        ui::AlertAction::make(headerText("拍照上传"), ui::AlertActionStyle::Default, [weak](const auto&) {
            if (auto alive = weak.lock())
                alive->pickPhotoWithSourceType(1);
        }));
    sheet->addAction(ui::AlertAction::make(headerText("取消"), ui::AlertActionStyle::Cancel));
    page->presentViewController(sheet, true);
}

void PersonageSlideBackgroundView::pickPhotoWithSourceType(int sourceType)
{
    auto page = myVC.lock();
    if (!page)
        return;
    const auto weak = weakSelf();
    // The picker is kept in a member because choosing a picture goes on after this method has
    // returned.
    picturePicker_ = SinglePicturePicker::present(*page,
        sourceType == 0 ? kits::ImagePickerSourceType::PhotoLibrary : kits::ImagePickerSourceType::Camera,
        [weak](const gfx::Image& image) {
            if (auto alive = weak.lock())
                alive->uploadImg(image);
        });
}

void PersonageSlideBackgroundView::uploadImg(const gfx::Image& image)
{
    // An empty image ends here, before any upload is started.
    if (image.isNull())
        return;
    const auto weak = weakSelf();
    // This call takes no request scope, so the weak pointer alone covers the case where the header
    // goes away during the upload.
    UploadImage::uploadWithImage(image, [weak](const std::optional<std::string>& tag, const auto&) {
        if (auto alive = weak.lock())
            alive->handleUploadTag(tag);
    });
}

void PersonageSlideBackgroundView::handleUploadTag(const std::optional<std::string>& tag)
{
    // A refused upload or one without a usable id saves nothing: image 0 is no avatar.
    const std::optional<std::string> id = tag ? personage::imageIdOfTag(*tag) : std::nullopt;
    // The missing id is tested first, since comparing it with "0" would otherwise read an empty
    // optional.
    if (!id || *id == "0") {
        BrintUtil::showMsg("", headerText("图片上传失败"));
        return;
    }
    setTouxiangByImgId(*id);
}

void PersonageSlideBackgroundView::setTouxiangByImgId(const std::string& imgId)
{
    const auto weak = weakSelf();
    // The image id is copied into the callback because the reply brings only a text, and the
    // handler needs the id to store and show the picture.
    ActionRequest::send(scope_, personage::SaveAvatar{BrintUtil::getUdidStr(), imgId},
        [weak, imgId](const ActionResult<std::string>& result) {
            if (auto alive = weak.lock())
                alive->handleAvatarSaved(imgId, result);
        });
}

void PersonageSlideBackgroundView::handleAvatarSaved(
    const std::string& imgId, const ActionResult<std::string>& result)
{
    // On failure the stored image id and the shown avatar stay as they were, and no notification
    // is posted.
    if (!result.isDone()) {
        BrintUtil::showMsg(failureText(result), "");
        return;
    }
    BrintUtil::showMsg(result.data(), "");
    auto& store = SQLDataBase::defaultManager();
    // The store is updated before the notification is posted, because the notification carries the
    // record read back from it; the other way round, listeners would receive the former image id.
    store.updateValue(imgId, "img_id");
    // Uses the same size of 160 and the same placeholder as showUserInfo, so the avatar looks
    // alike after a save and after a reload.
    kits::setBackgroundImage(*head_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(imgId)), 160), ui::StateNormal,
        placeholderImage());
    // If the store has no record, listeners receive an empty object.
    base::NotificationCenter::defaultCenter().post(
        kAvatarChangedNotification, {}, store.query().value_or(base::Json::object()));
}

void PersonageSlideBackgroundView::opproveBtnClick(long kindId, const std::string& title)
{
    // The page is looked up at the time of the tap, and a null navigation controller is passed on
    // when it is gone. The tag's kind id serves as the circle's id and travels as text, so 12
    // becomes "12".
    auto page = myVC.lock();
    HNPCircleJumpTool::jumpWithId(
        std::to_string(kindId), page ? page->navigationController() : nullptr, title);
}
