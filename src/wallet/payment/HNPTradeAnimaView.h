#pragma once

#include "core/util/Amount.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

class HNPTradeAnimaView;

class HNPTradeAnimaViewDelegate {
public:
    virtual ~HNPTradeAnimaViewDelegate() = default;
    virtual void clickPayBtn(ui::Button& button) = 0;
};

// The trade sheet's face: the order number, what is bought, the kind of trade and the amount, with
// the pay and close buttons.
class HNPTradeAnimaView : public ui::View {
public:
    HNPTradeAnimaView();
    // Made by its class name through ui::Factories, as its interface file would be.
    static std::shared_ptr<HNPTradeAnimaView> viewFromXib();

    std::string tradeWaterNum;
    std::string tradeTitle;
    Money tradePrice;
    std::weak_ptr<HNPTradeAnimaViewDelegate> delegate;

    // Shows the values.
    void setup();
    void closeBtnClick();
    void payBtnClick();

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> tradeNumberLabel;
    std::shared_ptr<ui::Label> tradeNameLabel;
    std::shared_ptr<ui::Label> TradeClassLabel;
    std::shared_ptr<ui::Label> TradeMoneyLabel;
    std::shared_ptr<ui::Button> payBtn;
    std::shared_ptr<ui::Button> closeBtn;

    // "12.50 元"
    static std::string moneyText(Money price);

private:
    std::shared_ptr<ui::Label> headLabel_;
    std::shared_ptr<ui::View> line_;
    std::shared_ptr<ui::Label> captions_[4];
};
