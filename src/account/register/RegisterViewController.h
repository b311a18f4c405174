#pragma once

#include "account/register/OlderRegisterPage.h"

// The older registration scene without SMS code: phone, nickname, the password twice. Only the two
// passwords are checked.
class RegisterViewController : public OlderRegisterPage {
public:
    static constexpr const char* kScene = "RegisterViewController";

    RegisterViewController()
        : OlderRegisterPage(false)
    {
    }

    void viewDidLoad() override;
    bool isOkInput() override;
    // Shows or hides both passwords together.
    void clickDisplayPwdBtn(const std::shared_ptr<ui::Button>& button) override;

    bool textFieldShouldReturn(ui::TextField& field) override;

    const std::shared_ptr<ui::TextField>& againPassword() const { return againPassword_; }

private:
    std::shared_ptr<ui::TextField> againPassword_;
};
