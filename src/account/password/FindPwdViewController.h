#pragma once

#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// The older password finder: asks the community's administrator for a new password in a private
// message. Reached by no page of the client.
class FindPwdViewController : public ui::ViewController {
public:
    static constexpr const char* kAdministrator = "10002";

    void viewDidLoad() override;
    void smsFindPwd();
    bool checkInput();
    void intoSendView();
    void simFindPwd();
    // The message the administrator gets.
    std::string message() const;

    const std::shared_ptr<ui::TextField>& phoneText() const { return phoneText_; }
    const std::shared_ptr<ui::TextField>& pwdText() const { return pwdText_; }

private:
    std::shared_ptr<ui::TextField> phoneText_;
    std::shared_ptr<ui::TextField> pwdText_;
    std::shared_ptr<ui::Button> msgFindPwd_;
    std::shared_ptr<ui::Button> simFindPwdBtn_;
    std::string phone_;
    std::string pwd_;
};
