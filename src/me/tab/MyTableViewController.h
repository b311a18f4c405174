#pragma once

#include "me/tab/MyTableViewHeadCell.h"
#include "me/tab/MyTableViewMessageCell.h"

#include "uikit/screens/KRTableViewController.h"

#include "core/net/ActionRequest.h"
#include "models/certification/KRVMineOpproveTagModel.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Button.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HNPMsgLeftTopBtn;

// The me tab: the member's header, the wallet and friends row, the site manager's row, the entries
// to the member's own content and the settings, the certification button and the login / logout
// button. A visitor sees the same page; every entry that needs a member opens the login page.
class MyTableViewController : public KRTableViewController,
                              public MyTableViewHeadCellDelegate,
                              public MyTableViewMessageCellDelegate,
                              public ui::AlertViewDelegate {
public:
    static constexpr long kLogoutAlertTag = 702;

    // The member as this page knows it.
    struct User {
        std::string nickName;
        int64_t UID = 0;
        std::string phoneNumber;
        int64_t userImageID = 0;
        std::string name;
        int32_t grade = 0;
        std::string expStr;
        // The permission value as sent; unset when no reply brought a usable one.
        std::optional<std::string> pm = std::string("-1");
        base::Json kind_ids = base::Json::array();
        bool verified = false;
    };

    explicit MyTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~MyTableViewController() override;

    const User& user() const { return user_; }
    const std::vector<KRVMineOpproveTagModel>& myTagArray() const { return myTagArray_; }
    int32_t unReadCatCount() const { return unReadCatCount_; }
    const std::shared_ptr<ui::Button>& opproveButton() const { return opproveButton_; }
    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }

    // Rules over `user`: the management row, the header's authority and the certification caption.
    static bool isSiteManager(const User& user, bool logined);
    static int32_t authorityOf(const User& user);
    static std::string opproveCaption(const User& user);
    // The experience before the first "/" as an integer.
    static int64_t currentExp(const std::string& expStr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    long numberOfSectionsInTableView(ui::TableView&) override { return 4; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    double heightForHeaderInSection(ui::TableView&, long section) override;
    double heightForFooterInSection(ui::TableView&, long) override { return 4; }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void MyHeadCellClickOpproveBtn(const std::string& pindaoId, const std::string& name) override;
    void myTableViewMessageCellClickedMyDynamicButton(MyTableViewMessageCell&, ui::Button&) override;
    void myTableViewMessageCellClickedMyTalkButton(MyTableViewMessageCell&, ui::Button&) override;

    void opproveBtnClick();
    void clickedLoginBtn();
    void handleLongPress();
    void showGrade();
    void handleMyDynamic();
    void searchUser();

    void showUserInfo();
    void didLogin(const base::Json& session);
    void didNotLogin();
    void updateUserInfo();
    // Reply handlers of the two refresh requests.
    void handleUserInfoReply(const ActionResult<base::Json>& result);
    void handlePermissionReply(const ActionResult<base::Json>& result);
    void userNewsLisenter(const base::Notification& notification);

    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    // The logout, in its fixed order.
    void logout();

private:
    enum class Entry {
        Header,
        Wallet,
        Management,
        Dynamic,
        Visitors,
        Topics,
        Reading,
        Collections,
        Files,
        Settings
    };
    Entry entryAt(const ui::IndexPath& indexPath) const;
    bool showsManagement() const;
    // False (and the login page opened) for a visitor.
    bool loginGate();
    void initUI();
    void setUpNav();
    void pushTitled(
        const std::shared_ptr<ui::ViewController>& screen, const std::string& title, bool hidesBar);
    void updateRedDot();

    User user_;
    std::vector<KRVMineOpproveTagModel> myTagArray_;
    int32_t unReadCatCount_ = 0;
    std::shared_ptr<HNPMsgLeftTopBtn> msgBtn_;
    std::shared_ptr<ui::Button> opproveButton_;
    std::shared_ptr<ui::Button> loginBtn_;
    base::ObserverToken newsObserver_;
    base::ObserverToken loginObserver_;
    base::ObserverToken msgObserver_;
};
