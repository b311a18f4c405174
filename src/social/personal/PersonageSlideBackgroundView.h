#pragma once

#include "composer/public/SinglePicturePicker.h"
#include "posts/public/OpproveTagButtons.h"
#include "social/PersonageActions.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"

#include "base/Json.h"
#include "base/Localized.h"
#include "net/RequestScope.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MuteDialog;

// The 200-point band at the top of a personal page: avatar, name, grade and authority badges,
// certification tags, the last-online line and, for a signed-in manager, the mute button. The
// stored profile shows at once, the fresh one replaces it. On the own page a tap on the avatar
// replaces it from the album or the camera. Call start() once it is owned (make does).
class PersonageSlideBackgroundView : public ui::View {
public:
    static constexpr double kMuteButtonWidth = 66;
    static constexpr const char* kAvatarChangedNotification = wire("用户更改头像");

    PersonageSlideBackgroundView(ui::Rect frame, std::string userId);
    static std::shared_ptr<PersonageSlideBackgroundView> make(ui::Rect frame, const std::string& userId);
    ~PersonageSlideBackgroundView() override;

    // The page: presents the pickers, gives the navigation for channel pages.
    std::weak_ptr<ui::ViewController> myVC;

    // Builds the views, shows the stored profile and sends the requests.
    void start();
    static std::string cacheKey(const std::string& userId);

    void showUserInfo(const personage::Profile& profile);
    void setOpproveArray(const std::vector<KRVMineOpproveTagModel>& tags);
    void requestUserInfo();
    void handleProfileReply(const ActionResult<personage::FetchHeaderProfile::Data>& result);
    void showProhibiBtn();
    void handleOwnPermission(const ActionResult<KrvUserPm>& result);
    void requestTip();
    void handleShownPermission(const ActionResult<KrvUserPm>& result);

    void prohibitHandle();
    void showDialog(const std::string& name);
    void clickOk();
    void handleMuteAnswer(const ActionResult<std::string>& result);
    void handleLiftAnswer(const ActionResult<ActionNone>& result);
    void closeDialog();
    // The one mute dialog of the process, null when none is open (for tests).
    static std::shared_ptr<MuteDialog> dialogForTesting();

    void uploadTxClicked();
    void pickPhotoWithSourceType(int sourceType);
    void uploadImg(const gfx::Image& image);
    void handleUploadTag(const std::optional<std::string>& tag);
    void setTouxiangByImgId(const std::string& imgId);
    void handleAvatarSaved(const std::string& imgId, const ActionResult<std::string>& result);
    void opproveBtnClick(long kindId, const std::string& title);

    void layoutSubviews() override;

    const std::string& userId() const { return userId_; }
    const std::shared_ptr<ui::Button>& head() const { return head_; }
    const std::shared_ptr<ui::Label>& name() const { return name_; }
    const std::shared_ptr<TRMGradeLabel>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<TRMAuthorityLabel>& authorLabel() const { return authorLabel_; }
    const std::shared_ptr<ui::Button>& prohibitBtn() const { return prohibitBtn_; }
    const std::shared_ptr<ui::ImageView>& headBg() const { return headBg_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::optional<KrvUserPm>& tempKrvUserPm() const { return tempKrvUserPm_; }
    const OpproveTagButtons& tags() const { return tags_; }
    float nextTagBtnCenterY() const { return tags_.nextTagBtnCenterY(); }

private:
    std::weak_ptr<PersonageSlideBackgroundView> weakSelf();
    void placeMuteButton();

    std::string userId_;
    std::shared_ptr<ui::ImageView> bg_;
    std::shared_ptr<ui::ImageView> headBg_;
    std::shared_ptr<ui::Button> head_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<TRMGradeLabel> gradeLabel_;
    std::shared_ptr<TRMAuthorityLabel> authorLabel_;
    std::shared_ptr<ui::Button> prohibitBtn_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::optional<KrvUserPm> tempKrvUserPm_;
    OpproveTagButtons tags_;
    std::shared_ptr<SinglePicturePicker> picturePicker_;
    net::RequestScope scope_;
};
