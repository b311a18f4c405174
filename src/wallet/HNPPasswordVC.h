#pragma once

#include "ui/ViewController.h"

// The payment-password page inside the trade window. For now its forgotten-password button: the
// password reset opens over the application while the trade window waits hidden, its sheet kept.
class HNPPasswordVC : public ui::ViewController {
public:
    // The account's password-reset scene, opened by name.
    static constexpr const char* kRetrieveScene = "KRRetrievePassword";

    // A trade of a web-shop page: the reset opens from the link router's screen.
    bool shopMoneyPay = false;
    bool isShopMoneyPay() const { return shopMoneyPay; }

    void forgetBtnClick();
};
