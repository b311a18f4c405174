#pragma once

#include "account/register/OlderRegisterPage.h"

// The older registration scene with an SMS code: phone, code, nickname and password. The code is
// asked for only for a phone the community does not know yet.
class KRSmsRegisterVC : public OlderRegisterPage {
public:
    static constexpr const char* kScene = "KRSmsRegisterVC";

    KRSmsRegisterVC()
        : OlderRegisterPage(false)
    {
    }

    void viewDidLoad() override;
    bool isOkInput() override;

    // The SMS-code button: checks the phone, asks whether it is still free, then confirms.
    void clickedAuthCodeBtn();
    void sendAuthCode();

    bool textFieldShouldReturn(ui::TextField& field) override;
};
