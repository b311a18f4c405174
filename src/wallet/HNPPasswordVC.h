#pragma once

#include "core/util/Amount.h"

#include "ui/ViewController.h"

#include <string>

// The payment-password page inside the trade window. For now its forgotten-password button: the
// password reset opens over the application while the trade window waits hidden, its sheet kept.
class HNPPasswordVC : public ui::ViewController {
public:
    // The account's password-reset scene, opened by name.
    static constexpr const char* kRetrieveScene = "KRRetrievePassword";

    // A trade of a web-shop page: the reset opens from the link router's screen.
    bool shopMoneyPay = false;
    bool isShopMoneyPay() const { return shopMoneyPay; }
    // The trade the password pays, handed on by the trade sheet.
    Money tradePrice;
    std::string tradeWaterNum;
    std::string tradeTitle;

    void forgetBtnClick();
};
