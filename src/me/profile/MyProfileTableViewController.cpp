/*
 * Shows the member's stored profile in five rows and starts the change that belongs to each.
 * userDic_ is a copy of the session in the local database, read again whenever the screen appears
 * and after an avatar change. Changing the avatar is a chain: choose a source, pick a picture,
 * upload it, take the id out of the returned tag, save the id with the service and only then store
 * it locally. Once the permission reply marks the account as an operator's, rows other than the
 * card only show a message.
 */
#include "me/profile/MyProfileTableViewController.h"

#include "composer/public/SinglePicturePicker.h"
#include "me/MeActions.h"

#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/app/Permission.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/net/UploadImage.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/ImageCache.h"
#include "ui/AlertController.h"
#include "ui/NavigationController.h"

namespace {

// The order is a contract: profileRow receives these values as plain integers and casts them back.
enum class Row { Head, Name, Phone, Password, Card };

// Must agree with the section and row counts in the header: two sections of two rows, then one of
// one. Section 1, row 1 is the password; any section after that is the card.
Row rowAt(const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return indexPath.row == 0 ? Row::Head : Row::Name;
    if (indexPath.section == 1)
        return indexPath.row == 0 ? Row::Phone : Row::Password;
    return Row::Card;
}

gfx::Image profilePlaceholder()
{
    return gfx::Image::named("nm.png").value_or(gfx::Image());
}

bool phoneVerified()
{
    // Asks the database at each call instead of userDic_, so the answer is current even between
    // two appearances. No stored session counts as not verified.
    auto session = SQLDataBase().query();
    return session && base::boolValue(*session, "verified");
}

// "[img:<id>]" to "<id>"; none for anything else, or for the id 0 (no picture).
std::optional<std::string> imageIdOfTag(const std::string& tag)
{
    constexpr std::string_view kOpen = "[img:";
    // The bare "[img:]" is 6 characters long and fails the length test, so at least one character
    // is left between the prefix and the bracket.
    if (tag.size() <= kOpen.size() + 1 || tag.compare(0, kOpen.size(), kOpen) != 0 || tag.back() != ']')
        return std::nullopt;
    // For "[img:123]", 9 characters, this takes 9 - 5 - 1 = 3 characters from position 5, which
    // gives "123".
    std::string id = tag.substr(kOpen.size(), tag.size() - kOpen.size() - 1);
    // Only digits pass, and at most 15 of them, which always fits the long long the id is later
    // read as.
    if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Catches zero in any length, such as "0" or "000".
    if (id.find_first_not_of('0') == std::string::npos)
        return std::nullopt;
    return id;
}

} // namespace

MyProfileTableViewController::MyProfileTableViewController()
    : KRTableViewController(ui::TableViewStyle::Grouped)
{
}

void MyProfileTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    // The answer comes later through handlePermissionReply. Until then creatMan_ is false and the
    // rows act as for an ordinary member.
    getPm();
    tableView()->registerCell(MyProfileTableViewCell::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<MyProfileTableViewCell>(id); });
    tableView()->separatorColor = ui::Color::rgb(230, 230, 230);
}

void MyProfileTableViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    // Screens opened from here can change the name or the phone, so the session is read again on
    // every return. Without a session an empty object stands in, which keeps the field lookups
    // working.
    userDic_ = SQLDataBase().query().value_or(base::Json::object());
    tableView()->reloadData();
}

void MyProfileTableViewController::getPm()
{
    ActionRequest::send(requestScope(), FetchUserPm{BrintUtil::getUdidStr()},
        [this](const ActionResult<KrvUserPm>& result) { handlePermissionReply(result); });
}

// data() is read only once isDone() holds. The flag is only ever raised: a failed or different
// reply leaves it as it was.
void MyProfileTableViewController::handlePermissionReply(const ActionResult<KrvUserPm>& result)
{
    // Only a "pm" that is there and reads 0 is the operator's: a reply without one locks nothing.
    if (result.isDone() && result.data().pmValue() == 0)
        creatMan_ = true;
}

// Takes an int because the Row enum is local to the source file and cannot appear in the header.
ProfileRow MyProfileTableViewController::profileRow(int row) const
{
    switch (static_cast<Row>(row)) {
    case Row::Head:
        return {localized("头像"), "",
            ApiUrl::getImageUrlStrFromID(base::longLongValue(userDic_, "img_id"), 120)};
    case Row::Name:
        return {localized("用户名"), base::stringValue(userDic_, "user_name")};
    case Row::Phone:
        // The middle of the number is masked for display only; clickPhoneCell passes on the full
        // number from userDic_.
        return {localized("手机号码"), QuilTools::hideSomeMidStr(base::stringValue(userDic_, "phone")),
            std::nullopt, true, phoneVerified()};
    case Row::Password:
        // A fixed text, so it tells nothing about the real password or its length.
        return {localized("密码"), "***********"};
    case Row::Card:
        break;
    }
    return {localized("我的名片")};
}

double MyProfileTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The head row needs 83 points for the 60 point image that the cell places 12 from the top.
    return rowAt(indexPath) == Row::Head ? 83 : 44;
}

std::shared_ptr<ui::TableViewCell> MyProfileTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<MyProfileTableViewCell>(tableView, MyProfileTableViewCell::kReuseIdentifier);
    const Row row = rowAt(indexPath);
    // Only the phone row's badge is shown, and tapped.
    cell->delegate = sharedAs<MyProfileTableViewCellDelegate>();
    cell->configure(profileRow(static_cast<int>(row)));
    // Keeps hold of the image view on display, so handleAvatarReply can change the picture without
    // reloading the table.
    if (row == Row::Head)
        headerImage_ = cell->myHeaderImage();
    return cell;
}

void MyProfileTableViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    const Row row = rowAt(indexPath);
    // The card is exempt because it only opens a screen and changes nothing here.
    if (creatMan_ && row != Row::Card) {
        BrintUtil::showMsg(localized(kOperatorMessage), localized("提示"));
        return;
    }
    auto& router = ScreenRouter::shared();
    // Shared by the name, password and card rows. Title and bottom bar setting are applied before
    // the push, and a screen the router could not make is skipped.
    auto push = [this](const std::shared_ptr<ui::ViewController>& screen, const char* title) {
        if (!screen)
            return;
        screen->setTitle(localized(title));
        screen->hidesBottomBarWhenPushed = true;
        if (auto navigation = navigationController())
            navigation->pushViewController(screen, true);
    };
    switch (row) {
    case Row::Head:
        uploadTxClicked();
        break;
    case Row::Name:
        push(router.make(routes::kUpdateName, {{"userName", base::stringValue(userDic_, "user_name")}}),
            "修改用户名");
        break;
    case Row::Phone:
        // Read at the moment of the tap, so a number verified since the table was drawn already
        // gets the message.
        if (phoneVerified())
            BrintUtil::showMsg(localized("你的手机号码已验证！"), localized("提示"));
        else
            clickPhoneCell();
        break;
    case Row::Password:
        push(router.make(routes::kUpdatePwd, base::Json::object()), "修改密码");
        break;
    case Row::Card:
        push(router.make(routes::kMyCard, {{"title", localized("我的名片")}}), "我的名片");
        break;
    }
}

void MyProfileTableViewController::clickPhoneCell()
{
    ScreenRouter::shared().open(routes::kSelectChangePhone,
        {{"phoneNumber", base::stringValue(userDic_, "phone")}}, sharedController());
}

void MyProfileTableViewController::pushToVerifyVc(ui::Button& badge)
{
    // The badge carries its state in its title, as set by MyProfileTableViewCell::configure. Both
    // sides must use the same localized text, or a verified phone would be sent on to
    // verification.
    if (badge.currentTitle() == localized("已验证"))
        return;
    // The app setting decides the route: the code screen when codes are switched on, otherwise the
    // same screen an unverified phone row opens.
    if (KRAppSetting::standardSetting()->isOpenValidateCode)
        ScreenRouter::shared().open(routes::kExaminePhone, {{"otherJump", true}}, sharedController());
    else
        clickPhoneCell();
}

// ---- Avatar ----

void MyProfileTableViewController::uploadTxClicked()
{
    // The sheet's actions capture a raw this, so each first checks through the weak pointer that
    // the screen still exists.
    const std::weak_ptr<ui::ViewController> weak = sharedController();
    auto sheet
        = ui::AlertController::make(localized("上传新的个人头像"), "", ui::AlertControllerStyle::ActionSheet);
    sheet->addAction(ui::AlertAction::make(
        localized("相册上传"), ui::AlertActionStyle::Default, [this, weak](const auto&) {
            if (weak.lock())
                pickPhotoWithSourceType(0);
        }));
    sheet->addAction(ui::AlertAction::make(
        localized("拍照上传"), ui::AlertActionStyle::Default, [this, weak](const auto&) {
            if (weak.lock())
                pickPhotoWithSourceType(1);
        }));
    sheet->addAction(ui::AlertAction::make(localized("取消"), ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

void MyProfileTableViewController::pickPhotoWithSourceType(int sourceType)
{
    // 0 means the photo library and any other value the camera. The picker is held in picker_ so
    // that it lives on while the member chooses; a new choice replaces the earlier one.
    picker_ = SinglePicturePicker::present(*this,
        sourceType == 0 ? kits::ImagePickerSourceType::PhotoLibrary : kits::ImagePickerSourceType::Camera,
        requestScope().guard([this](const gfx::Image& image) { uploadImg(image); }));
}

void MyProfileTableViewController::uploadImg(const gfx::Image& image)
{
    // Without a picture there is nothing to upload, and the member sees no message.
    if (image.isNull())
        return;
    UploadImage::uploadWithImage(image,
        requestScope().guard([this](const std::optional<std::string>& tag,
                                 const std::optional<net::HttpError>&) { handleUploadTag(tag); }));
}

void MyProfileTableViewController::handleUploadTag(const std::optional<std::string>& tag)
{
    // A failed upload, or one without a usable id, saves nothing: image 0 is no avatar.
    const std::optional<std::string> id = tag ? imageIdOfTag(*tag) : std::nullopt;
    // A failed upload and an unusable tag end alike, with one message and the old avatar kept.
    if (!id) {
        BrintUtil::showMsg("", localized("图片上传失败"));
        return;
    }
    setTouxiangByImgId(*id);
}

void MyProfileTableViewController::setTouxiangByImgId(const std::string& imgId)
{
    // The id is captured because the reply holds only a message, and handleAvatarReply needs the
    // id to store it.
    ActionRequest::send(requestScope(), meactions::SetAvatar{BrintUtil::getUdidStr(), imgId},
        [this, imgId](const ActionResult<std::string>& result) { handleAvatarReply(imgId, result); });
}

void MyProfileTableViewController::handleAvatarReply(const std::string& imgId, const ActionResult<std::string>& result)
{
    // A refusal stops before the database is touched, so the local record keeps the avatar the
    // service still has.
    if (!result.isDone()) {
        BrintUtil::showMsg(result.message(), "");
        return;
    }
    BrintUtil::showMsg(result.data(), "");
    // Write first, then read again: userDic_ is a copy and would otherwise keep the old img_id,
    // which the head row would show at its next reload.
    SQLDataBase().updateValue(imgId, "img_id");
    userDic_ = SQLDataBase().query().value_or(base::Json::object());
    const long long stored = base::longLongValue(userDic_, "img_id");
    // headerImage_ is null until the head row has been built once; in that case the row picks up
    // the new id from userDic_ when it is.
    if (headerImage_)
        kits::setImage(*headerImage_, ApiUrl::getImageUrlStrFromID(stored, 160), profilePlaceholder());
}
