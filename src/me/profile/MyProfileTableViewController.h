#pragma once

#include "me/profile/MyProfileTableViewCell.h"

#include "uikit/controls/KrvUserPm.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

class SinglePicturePicker;

// The member's profile: head image, user name, bound phone with its verification badge, password
// and card. An operator account is refused changes here (they are made in the management centre).
class MyProfileTableViewController : public KRTableViewController, public MyProfileTableViewCellDelegate {
public:
    static constexpr const char* kOperatorMessage = "运营者帐号资料只能在后台管理中心修改！";

    MyProfileTableViewController();

    bool creatMan() const { return creatMan_; }
    const std::shared_ptr<ui::ImageView>& headerImage() const { return headerImage_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    long numberOfRowsInSection(ui::TableView&, long section) override { return section == 2 ? 1 : 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return 7; }
    double heightForFooterInSection(ui::TableView&, long) override { return 1; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void getPm();
    void handlePermissionReply(const ActionResult<KrvUserPm>& result);

    // The avatar: the source sheet, the picker, the upload and the save.
    void uploadTxClicked();
    void pickPhotoWithSourceType(int sourceType);
    void uploadImg(const gfx::Image& image);
    // What the upload reported: the picture tag, or none when it failed.
    void handleUploadTag(const std::optional<std::string>& tag);
    void handleAvatarReply(const std::string& imgId, const ActionResult<std::string>& result);

    void clickPhoneCell();
    void pushToVerifyVc(ui::Button& badge) override;

private:
    // Saves the uploaded picture as the member's avatar.
    void setTouxiangByImgId(const std::string& imgId);
    // What row `row` (of the rows in order: head, name, phone, password, card) shows.
    ProfileRow profileRow(int row) const;

    base::Json userDic_ = base::Json::object();
    bool creatMan_ = false;
    std::shared_ptr<ui::ImageView> headerImage_;
    std::shared_ptr<SinglePicturePicker> picker_;
};
