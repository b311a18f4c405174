#pragma once

#include "core/util/Amount.h"
#include "uikit/screens/KRViewController.h"

#include "gfx/AttributedString.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>
#include <string>

// The page after a payment or a charge went through: a status picture, the amount and a finish
// button. It closes itself after two seconds; once released it tells the app the payment is done, so
// the post page reloads after the payment pages are gone.
class HNPPaySuccessVC : public KRViewController {
public:
    static constexpr const char* kNotification = "HNPPaySuccessVCNotification";
    static constexpr double kCloseDelay = 2;

    // What the paying page tells the success page.
    struct Params {
        Money tradePrice;
        // Shown full screen, not in the trade window.
        bool fullScreen = false;
        // Currency units a yuan buys for a charge; 0: the app's rate.
        long rate = 0;
        // A payment in money, not a charge of the points currency.
        bool moneyPay = false;
        // Closing dismisses the navigation controller instead of popping.
        bool dismiss = false;
    };

    explicit HNPPaySuccessVC(Params params);
    ~HNPPaySuccessVC() override;

    const Params& params() const { return params_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Hides the trade window and closes the page.
    void fanishBtnClick();
    void close();

    // "12.50 元"
    static std::string moneyText(Money price);
    // "充值10元   获得1000积分", the price and the gain large.
    static gfx::AttributedString chargeText(Money price, long rate, const std::string& currency);

    const std::shared_ptr<ui::Label>& priceNumLabel() const { return priceNumLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

private:
    Params params_;
    std::shared_ptr<ui::ImageView> statueImageView_;
    std::shared_ptr<ui::Button> fanishBtn_;
    std::shared_ptr<ui::Label> priceNumLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
};
