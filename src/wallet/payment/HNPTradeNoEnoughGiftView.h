#pragma once

#include "wallet/payment/HNPTradePayBtn.h"

#include "core/util/Amount.h"

#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class HNPTradeNoEnoughGiftView;

// Hears the sheet's confirm (the amount with two decimals, "50.00") and its close (the text to show).
class HNPTradeNoEnoughGiftViewDelegate {
public:
    virtual ~HNPTradeNoEnoughGiftViewDelegate() = default;
    virtual void clickPayBtn(ui::Button& button, const std::string& payMoney) = 0;
    virtual void clickCloseBtn(ui::Button& button, const std::string& msg) = 0;
};

// The amount sheet of the charge-and-pay page: a row of preset amounts and, in most layouts, a free
// amount that stands in the sixth place once typed. It checks the amount against fixed limits, keeps
// the confirm button enabled while the amount is acceptable and reports the confirmed amount or the
// close to its delegate. It sends nothing itself.
class HNPTradeNoEnoughGiftView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr long kLargest = 10000;
    static constexpr size_t kMaxTyped = 5;
    // Below this much visible keyboard the sheet moves up out of its way.
    static constexpr double kKeyboardRoom = 240;
    static constexpr double kShiftedY = -130;

    // Made as its interface file would be: the views, `setup` and the keyboard observers.
    static std::shared_ptr<HNPTradeNoEnoughGiftView> viewFromXib();

    HNPTradeNoEnoughGiftView();

    Money haveGift;
    Money needGift;
    long rate = 0;
    bool fullScreen = false;
    bool isFullScreen() const { return fullScreen; }
    std::weak_ptr<HNPTradeNoEnoughGiftViewDelegate> delegate;

    bool isShowOneLabel() const { return showOneLabel_; }
    void setShowOneLabel(bool showOneLabel);
    bool isShowOneMoneyLabel() const { return showOneMoneyLabel_; }
    void setShowOneMoneyLabel(bool showOneMoneyLabel);
    bool isBuyWithIPA() const { return buyWithIPA_; }

    // The four layouts: 1 the charge of a short balance in yuan, 2 the reward in the currency, 3 the
    // six App Store amounts (those that cover the need), 4 money amounts.
    void updateData1();
    void updateData2();
    void updateData3();
    void updateData4();

    void priceBtnClick(HNPTradePayBtn& button);
    void tradeBtn6Click();
    void YESBtnClick();
    void closeBtnClick();

    // The sheet's own checks.
    void yesBtnCanClick();
    bool isInputOK();
    void autoClickBtn();
    // The amount the confirm would send: the chosen button's money text, else the typed text, read
    // up to its first "元"; nullopt when that does not read.
    std::optional<Money> chosenAmount() const;
    // Whether charging `amount` yuan brings the balance up to the need: haveGift + rate × amount.
    bool covers(Money amount) const;

    bool shouldChangeCharactersInRange(
        ui::TextField& field, base::Utf16Range range, const std::string& replacement) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesBegan(const ui::Touch& touch) override;
    void layoutSubviews() override;

    // The keyboard's final frame (screen points) as its notifications give it.
    void keyboardWasShown(const ui::Rect& keyboardEnd);
    void keyboardWillBeHidden();

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& YESBtn() const { return YESBtn_; }
    // The confirm button's title key ("充值并打赏" …), shown in the member's language; closing the
    // sheet says what failed by it.
    void setConfirmKey(const std::string& key);
    const std::shared_ptr<ui::TextField>& priceFieldFree() const { return priceFieldFree_; }
    const std::shared_ptr<ui::Label>& giftLabel() const { return giftLabel_; }
    const std::shared_ptr<ui::Label>& desLabel() const { return desLabel_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::array<std::shared_ptr<HNPTradePayBtn>, 6>& btnArray() const { return btnArray_; }
    std::shared_ptr<HNPTradePayBtn> preBtn() const { return preBtn_.lock(); }
    bool observesKeyboard() const { return keyboardShown_.isActive(); }

private:
    void setup();
    void observeKeyboard();
    void setYesEnabled(bool enabled);
    void toast(const std::string& text);
    void resetField();
    std::string currency() const;

    bool showOneLabel_ = false;
    bool showOneMoneyLabel_ = false;
    bool buyWithIPA_ = false;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> giftLabel_;
    std::shared_ptr<ui::Label> desLabel_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<ui::Button> YESBtn_;
    std::string confirmKey_;
    std::shared_ptr<ui::TextField> priceFieldFree_;
    std::array<std::shared_ptr<HNPTradePayBtn>, 6> btnArray_;
    std::weak_ptr<HNPTradePayBtn> preBtn_;
    base::ObserverToken keyboardShown_;
    base::ObserverToken keyboardHidden_;
};
