#pragma once

#include "account/AccountFlow.h"
#include "core/net/ActionRequest.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>

// The password reset: a new password set with an SMS code sent to the registered phone. Pushed over
// the login page, or presented in its own navigation controller over the payment sheet (then
// `keyWindow`), which it shows again when it leaves.
class KRRetrievePassword : public ui::ViewController,
                           public ui::TextFieldDelegate,
                           public ui::AlertViewDelegate {
public:
    static constexpr const char* kScene = "KRRetrievePassword";
    // The scene under "Main"; {"keyWindow": true} makes the page opened over the payment sheet.
    static void registerScene();

    explicit KRRetrievePassword(bool keyWindow = false);

    bool isKeyWindow() const { return keyWindow_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The SMS-code step.
    void clickedAuthCodeBtn();
    void sendAuthCode();
    void requestAuthCode();
    // The new-password step.
    void sendAction(const std::shared_ptr<ui::Button>& button);
    bool isOkInput();
    void clickDisplayPwdBtn(const std::shared_ptr<ui::Button>& button);
    void back();

    const std::shared_ptr<ui::TextField>& phoneNumber() const { return phoneNumber_; }
    const std::shared_ptr<ui::TextField>& smsPassword() const { return smsPassword_; }
    const std::shared_ptr<ui::TextField>& password() const { return password_; }
    const std::shared_ptr<ui::Button>& sendBtn() const { return sendBtn_; }
    const std::shared_ptr<ui::Button>& authCodeBtn() const { return authCodeBtn_; }
    const std::shared_ptr<ui::Button>& displayPwdBtn() const { return displayPwdBtn_; }
    bool isCountingDown() const { return authTimer_.isRunning(); }

    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    void buildPage();
    void passwordReset(const ActionResult<ActionNone>& result);
    std::weak_ptr<KRRetrievePassword> weakSelf();

    bool keyWindow_ = false;
    std::shared_ptr<ui::TextField> phoneNumber_;
    std::shared_ptr<ui::TextField> smsPassword_;
    std::shared_ptr<ui::TextField> password_;
    std::shared_ptr<ui::Button> sendBtn_;
    std::shared_ptr<ui::Button> authCodeBtn_;
    std::shared_ptr<ui::Button> displayPwdBtn_;
    // The button stays tappable while it counts.
    AccountFlow::SmsCountdown authTimer_{false};
};
