#pragma once

#include "core/util/Amount.h"
#include "uikit/screens/KRViewController.h"

#include <memory>
#include <string>

class HNPTradeAnimaView;

// The trade sheet of the trade window: an order ready to be paid from the balance. Its pay button
// leads to the payment password.
class HNPTradeViewController : public KRViewController {
public:
    HNPTradeViewController();
    ~HNPTradeViewController() override;

    void setShopMoneyPay(bool shopMoneyPay) { shopMoneyPay_ = shopMoneyPay; }
    bool isShopMoneyPay() const { return shopMoneyPay_; }
    void setTradeTitle(std::string title) { tradeTitle_ = std::move(title); }
    const std::string& tradeTitle() const { return tradeTitle_; }
    // The order number ("order_sn").
    void setTradeWaterNum(std::string number) { tradeWaterNum_ = std::move(number); }
    const std::string& tradeWaterNum() const { return tradeWaterNum_; }
    void setTradePrice(Money price) { tradePrice_ = price; }
    Money tradePrice() const { return tradePrice_; }

    static constexpr double kSlideIn = 0.4;

    void viewDidLoad() override;

    // Goes on to the payment password with the trade.
    void clickPayBtn();

    std::shared_ptr<HNPTradeAnimaView> tradeView() const;

private:
    void setup();

    class Listener;
    std::shared_ptr<Listener> listener_;
    bool shopMoneyPay_ = false;
    std::string tradeTitle_;
    std::string tradeWaterNum_;
    Money tradePrice_;
    std::shared_ptr<HNPTradeAnimaView> tradeView_;
};
