#pragma once

#include "account/login/LoginViewCell.h"
#include "core/net/ActionRequest.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// The login page and the app-wide login gate: every feature that needs a member and finds nobody
// logged in calls tologinWithVC with the screen it runs on. Logs in with an app account (member id or
// phone and password) or, where the community allows it, with a web-site account; leads to
// registration and password reset.
class NewLoginContoller : public ui::ViewController, public ui::TextFieldDelegate {
public:
    // Presents a new login page over `controller`, animated, in its own navigation controller with a
    // hidden bar, and returns at once.
    static void tologinWithVC(const std::shared_ptr<ui::ViewController>& controller);
    static void tologinWithVC(const std::shared_ptr<ui::ViewController>& controller, bool animated);
    // A new login page in its own navigation controller with a hidden bar: what the gate presents,
    // and what its route makes.
    static std::shared_ptr<ui::NavigationController> loginFlow();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Actions.
    void clickLoginBtn(const std::shared_ptr<ui::Button>& button);
    void webLoginBtnClick();
    void clickToGegister();
    void clickForgitPwd();
    void closePageBtn();
    // Fetches the member's permission value into the user default "userPm".
    static void getUserPm();

    // Whether the input may be sent; shows the first refusal.
    bool isOkInput();

    bool isAllowLoginWithWeb() const { return allowLoginWithWeb_; }
    bool isCurrentLoginWithWeb() const { return currentLoginWithWeb_; }

    const std::shared_ptr<LoginViewCell>& loginViewCell() const { return loginViewCell_; }
    const std::shared_ptr<LoginViewCell>& passViewCell() const { return passViewCell_; }
    std::shared_ptr<ui::View> containerView() const { return containerView_.lock(); }
    std::shared_ptr<ui::Button> webLoginBtn() const { return webLoginBtn_.lock(); }
    std::shared_ptr<ui::Button> loginBtn() const { return loginBtn_.lock(); }
    std::shared_ptr<ui::Button> registerBtn() const { return registerBtn_.lock(); }

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    void buildPage();
    void loginDone(const ActionResult<base::Json>& result, bool appAccount, const std::shared_ptr<ui::Button>& button);
    void applyModeTexts();
    void moveViewTo(double y);
    static void uploadPushToken();

    std::shared_ptr<LoginViewCell> loginViewCell_;
    std::shared_ptr<LoginViewCell> passViewCell_;
    std::weak_ptr<ui::View> containerView_;
    std::weak_ptr<ui::Button> webLoginBtn_;
    std::weak_ptr<ui::Button> loginBtn_;
    std::weak_ptr<ui::Button> registerBtn_;
    bool allowLoginWithWeb_ = false;
    bool currentLoginWithWeb_ = false;
};
