#pragma once

#include "core/util/Amount.h"
#include "uikit/screens/KRViewController.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <memory>
#include <string>

// The payment-password page inside the trade window: the member's password is checked by the
// community service, then the order is paid with it and the success page follows. A forgotten
// password opens the reset over the application while the trade window waits, its pages kept.
class HNPPasswordVC : public KRViewController, public ui::TextFieldDelegate {
public:
    // The account's password-reset scene, opened by name.
    static constexpr const char* kRetrieveScene = "KRRetrievePassword";
    // Up to this many characters a password is wrong without asking.
    static constexpr size_t kShortest = 5;

    ~HNPPasswordVC() override;

    // A trade of a web-shop page: it pays as "krv_pay" and the reset opens from the link router's
    // screen.
    bool shopMoneyPay = false;
    bool isShopMoneyPay() const { return shopMoneyPay; }
    // The trade the password pays, handed on by the trade sheet.
    Money tradePrice;
    std::string tradeWaterNum;
    std::string tradeTitle;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::Touch& touch) override;

    void backBtnClick();
    void forgetBtnClick();
    void certainBtnClick();
    // Pays the order with the typed password.
    void myCardCallBack();

    bool shouldChangeCharactersInRange(
        ui::TextField& field, base::Utf16Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<ui::TextField> passwordTextField;
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Button> forgetPasswordBtn;
    std::shared_ptr<ui::Button> certainBtn;
    std::shared_ptr<ui::View> biankuangView;

private:
    void setConfirmEnabled(bool enabled);

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> line_;
};
