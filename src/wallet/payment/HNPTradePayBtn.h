#pragma once

#include "ui/Button.h"
#include "ui/Label.h"

#include <memory>
#include <string>

// The two-line amount button of the charge amount sheet: the money above, the currency it buys below.
class HNPTradePayBtn : public ui::Button {
public:
    HNPTradePayBtn();
    // Made by its class name through ui::Factories, as its interface file would be.
    static std::shared_ptr<HNPTradePayBtn> viewFromXib();

    static ui::Color buttonColor();

    const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<ui::Label>& giftLabel() const { return giftLabel_; }

    const std::string& moneyStr() const { return moneyStr_; }
    void setMoneyStr(std::string money);
    // The amount the money line shows, as a number: what the sheet reads back, whatever the language.
    const std::string& amount() const { return amount_; }
    void setAmount(std::string amount) { amount_ = std::move(amount); }
    const std::string& GiftStr() const { return giftStr_; }
    // The amount, followed by the currency's name.
    void setGiftStr(std::string gift);
    bool isShowOneLabel() const { return showOneLabel_; }
    // Only the upper line, centred.
    void setShowOneLabel(bool showOneLabel);

    void setSelected(bool selected) override;
    // Disabled, the button turns grey; enabled again it keeps that look until it is (de)selected.
    void setUserInteractionEnabled(bool enabled);

    void layoutSubviews() override;

private:
    void paint(const ui::Color& text, const ui::Color& fill);

    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Label> giftLabel_;
    std::string moneyStr_;
    std::string amount_;
    std::string giftStr_;
    bool showOneLabel_ = false;
};
