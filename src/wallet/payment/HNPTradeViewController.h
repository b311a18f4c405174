#pragma once

#include "wallet/payment/TradeParams.h"

#include "uikit/screens/KRViewController.h"

#include <memory>
#include <string>

class HNPTradeAnimaView;

// The trade sheet of the trade window: an order ready to be paid from the balance. Its pay button
// leads to the payment password.
class HNPTradeViewController : public KRViewController {
public:
    explicit HNPTradeViewController(TradeParams trade);
    ~HNPTradeViewController() override;

    bool isShopMoneyPay() const { return trade_.shopMoneyPay; }
    const std::string& tradeTitle() const { return trade_.tradeTitle; }
    const std::string& tradeWaterNum() const { return trade_.tradeWaterNum; }
    Money tradePrice() const { return trade_.tradePrice; }

    static constexpr double kSlideIn = 0.4;

    void viewDidLoad() override;

    // Goes on to the payment password with the trade.
    void clickPayBtn();

    // kept-uncalled: the page's sheet; nothing outside the page reads it yet
    std::shared_ptr<HNPTradeAnimaView> tradeView() const;

private:
    void setup();

    class Listener;
    std::shared_ptr<Listener> listener_;
    TradeParams trade_;
    std::shared_ptr<HNPTradeAnimaView> tradeView_;
};
