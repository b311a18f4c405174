#pragma once

#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// Verifies and binds the member's phone with an SMS code.
class HNPExaminePhoneNumVc : public ui::ViewController {
public:
    static constexpr int kCountdownSeconds = 60;
    static constexpr double kReturnDelay = 1.5;

    // With the jump flag on, a number of 11 or more characters fills the phone field, which then
    // cannot be edited.
    std::string verityPhoneNumber;
    bool verityPhoneNumberJump = false;
    // Codes from "sms/send_c_sms", the commit through "c/user_phone_verified".
    bool otherJump = false;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void getCodeClick();
    void commitClick();
    void touchesBegan(const ui::Touch& touch) override;

    const std::shared_ptr<ui::TextField>& phoneField() const { return phoneField_; }
    const std::shared_ptr<ui::TextField>& codeField() const { return codeField_; }
    const std::shared_ptr<ui::Button>& codeButton() const { return codeButton_; }
    const std::shared_ptr<ui::Button>& commitButton() const { return commitButton_; }

private:
    void tick();
    void returnToProfile();

    std::shared_ptr<ui::TextField> phoneField_;
    std::shared_ptr<ui::TextField> codeField_;
    std::shared_ptr<ui::Button> codeButton_;
    std::shared_ptr<ui::Button> commitButton_;
    int secondsLeft_ = 0;
    base::Timer countdown_;
};
