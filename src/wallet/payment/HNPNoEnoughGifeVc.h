#pragma once

#include "core/util/Amount.h"
#include "uikit/screens/KRViewController.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

// The charge-and-pay sheet of the trade window (or a full page). Its reward layout (`type` 2): the
// member's balance, five preset amounts in the community's currency or a typed one, and the confirm
// button whose title "确认打赏" hands the chosen amount to the purchase tool as a reward. The layouts
// of a short balance (3 points, 4 money) show the balance and the amount the pending payment needs.
class HNPNoEnoughGifeVc : public KRViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kRewardTitle = "确认打赏";
    static constexpr int kRewardType = 2;
    static constexpr long kLargest = 10000;

    // Set before the sheet is shown.
    Money haveGift; // the balance
    Money needGift; // what the pending payment needs
    long rate = 0;
    std::string currency_id;
    std::string currency_type = "1";
    std::string post_id;
    std::string post_subject;
    std::string kind_id;
    std::string to_uid;
    std::string to_name;
    std::string yesBtnTitle;
    std::string topTitle;
    int type = 0;
    std::string post_title;
    std::weak_ptr<ui::ViewController> mycontroller;
    bool fullScreen = false;
    std::string order_alipay_from;
    std::string pay_order_alipay_from;
    bool showOneLabel = false;
    bool showOneMoneyLabel = false; // amounts in yuan
    std::string order_name;
    std::string updataType;

    void viewDidLoad() override;
    // Closes a full page: dismisses its navigation controller when it is the only screen, else pops.
    void back();
    // The purchase of the web page that asked, read from the link router's kept bridge address
    // ("vaz://wy.pointsPay" or "vaz://wy.exchange", a separator, then the JSON text); nullopt when
    // that is no JSON object.
    static std::optional<base::Json> webData();
    void viewDidLayoutSubviews() override;

    // The confirm button with the amount, two decimals ("50.00").
    void clickPayBtn(ui::Button& button, const std::string& payMoney);
    // A reward of `price` from the balance through the purchase tool.
    void prizePayWithPrice(const std::string& price);

    // The amount the sheet would confirm: the typed one when there is text, else the chosen preset;
    // nullopt for a typed amount outside 1 to kLargest.
    std::optional<long> chosenAmount() const;

    const std::shared_ptr<ui::Button>& yesBtn() const { return yesBtn_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& giftLabel() const { return giftLabel_; }
    const std::shared_ptr<ui::Label>& needLabel() const { return needLabel_; }
    const std::shared_ptr<ui::TextField>& amountField() const { return field_; }
    const std::array<std::shared_ptr<ui::Button>, 5>& priceBtns() const { return priceBtns_; }

    bool shouldChangeCharactersInRange(
        ui::TextField& field, base::Utf16Range range, const std::string& replacement) override;

private:
    void priceBtnClick(size_t index);
    void updateData2();
    // The short-balance layouts: balance and need, no amount to choose yet.
    void updateShortBalance();

    std::shared_ptr<ui::View> sheet_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> giftLabel_;
    std::shared_ptr<ui::Label> needLabel_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::array<std::shared_ptr<ui::Button>, 5> priceBtns_;
    std::array<long, 5> amounts_{};
    size_t chosen_ = 2;
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<ui::Button> yesBtn_;
    base::Timer yesBtnTimer_;
};
