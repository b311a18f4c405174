#pragma once

#include "account/AccountFlow.h"
#include "account/login/LoginViewCell.h"
#include "core/net/ActionRequest.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "uikit/support/KeyboardAvoidance.h"

#include <memory>

// The registration page, pushed over the login page: phone, an SMS code where the community asks
// for one, nickname and password; registers, logs the new member in at once and shows the follow
// guide.
class QuilRegisterController : public ui::ViewController,
                               public ui::TextFieldDelegate,
                               public ui::AlertViewDelegate {
public:
    // The route of the follow guide shown after the automatic login.
    static constexpr const char* kFollowGuide = "FollowGuideViewController";

    // Pushes a new registration page on `controller`'s navigation controller, its bar hidden.
    static void toRegisterWithVC(const std::shared_ptr<ui::ViewController>& controller);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void clickCodeBtn();
    void requestAuthCode();
    void clickRegsBtn(const std::shared_ptr<ui::Button>& button);
    bool isOkInput();
    void login();
    void closePageBtn();
    void back();
    // kept-uncalled: the way back to the login page; no control of the page reaches it
    void toLoginPage();

    bool isOpenSMS() const { return openSMS_; }
    const std::shared_ptr<LoginViewCell>& phoneViewCell() const { return phoneViewCell_; }
    const std::shared_ptr<LoginViewCell>& codeViewCell() const { return codeViewCell_; }
    const std::shared_ptr<LoginViewCell>& nickNameViewCell() const { return nickNameViewCell_; }
    const std::shared_ptr<LoginViewCell>& passViewCell() const { return passViewCell_; }
    const std::shared_ptr<ui::Button>& codeBtn() const { return codeBtn_; }
    std::shared_ptr<ui::Button> registerBtn() const { return registerBtn_.lock(); }
    std::shared_ptr<ui::View> box() const { return box_.lock(); }

    // The scrolling form under the page's head: the rows, the register button and the way to login.
    std::shared_ptr<ui::ScrollView> form() const { return form_.lock(); }

    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    void buildPage();
    void registered(const ActionResult<base::Json>& result, const std::shared_ptr<ui::Button>& button);
    std::weak_ptr<QuilRegisterController> weakSelf();

    bool openSMS_ = false;
    std::shared_ptr<LoginViewCell> phoneViewCell_;
    std::shared_ptr<LoginViewCell> codeViewCell_;
    std::shared_ptr<LoginViewCell> nickNameViewCell_;
    std::shared_ptr<LoginViewCell> passViewCell_;
    std::shared_ptr<ui::Button> codeBtn_;
    std::weak_ptr<ui::Button> registerBtn_;
    std::weak_ptr<ui::View> box_;
    std::weak_ptr<ui::ScrollView> form_;
    std::unique_ptr<uikit::KeyboardAvoidance> keyboardAvoidance_;
    AccountFlow::SmsCountdown authTimer_{true};
};
