#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// Changes the bound phone in two steps: first the login password is checked (`verifyPassword` on),
// then the new number is sent, enciphered.
class HNPChangePhoneNumberVc : public ui::ViewController {
public:
    // Typed texts shorter than this are refused.
    static constexpr std::size_t kMinInput = 6;
    // How long the success toast shows before the profile page comes back.
    static constexpr double kReturnDelay = 1.5;

    // `verifyPassword`: the first step, checking the login password.
    HNPChangePhoneNumberVc(std::string phoneNumber, bool verifyPassword);

    const std::string& phoneNumber() const { return phoneNumber_; }
    bool isVerifyPassword() const { return verifyPassword_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void submitClick();
    void touchesBegan(const ui::Touch& touch) override;

    std::shared_ptr<ui::TextField> inputTextField() const { return inputTextField_.lock(); }
    std::shared_ptr<ui::Button> submint() const { return submint_.lock(); }
    std::shared_ptr<ui::Label> phoneNumLabel() const { return phoneNumLabel_.lock(); }

private:
    void checkPassword(const std::string& password);
    void changePhone(const std::string& phone);
    void returnToProfile();

    std::string phoneNumber_;
    bool verifyPassword_ = false;
    std::weak_ptr<ui::TextField> inputTextField_;
    std::weak_ptr<ui::Button> submint_;
    std::weak_ptr<ui::Label> phoneNumLabel_;
};
