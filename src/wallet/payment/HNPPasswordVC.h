#pragma once

#include "wallet/payment/TradeParams.h"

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

    // The trade the password pays, handed on by the trade sheet.
    explicit HNPPasswordVC(TradeParams trade);
    ~HNPPasswordVC() override;

    // A trade of a web-shop page: it pays as "krv_pay" and the reset opens from the link router's
    // screen.
    bool isShopMoneyPay() const { return trade_.shopMoneyPay; }
    const TradeParams& trade() const { return trade_; }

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

    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<ui::Button>& certainBtn() const { return certainBtn_; }

private:
    void setConfirmEnabled(bool enabled);

    TradeParams trade_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::Button> backBtn_;
    std::shared_ptr<ui::Button> forgetPasswordBtn_;
    std::shared_ptr<ui::Button> certainBtn_;
    std::shared_ptr<ui::View> biankuangView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> line_;
};
