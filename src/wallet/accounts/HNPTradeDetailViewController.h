#pragma once

#include "wallet/accounts/AccountActions.h"
#include "wallet/accounts/HNPTradeDetailModel.h"

#include "uikit/screens/KRViewController.h"

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <memory>
#include <optional>
#include <string>

// One order of the member's wallet by its order number: the signed amount, the order's name leading
// to what it concerns, its state, time, pay way and number, and the other party with a chat button.
class HNPTradeDetailViewController : public KRViewController {
public:
    // Read once, when the view loads.
    explicit HNPTradeDetailViewController(std::string orderSn);

    const std::string& order_sn() const { return order_sn_; }

    void viewDidLoad() override;
    // Pops this page, or closes what was presented when it is the first screen.
    void dismissBack();
    // Takes the trade's result as the network's answer (tests).
    void handleReply(const ActionResult<HNPTradeDetailModel>& result);
    void tradeBtnClick();
    void tradePeopleBtnClick();

    const std::optional<HNPTradeDetailModel>& model() const { return model_; }
    const std::shared_ptr<ui::Label>& moneyNumLabel() const { return moneyNumLabel_; }
    const std::shared_ptr<ui::Button>& tradeNameBtn() const { return tradeNameBtn_; }
    const std::shared_ptr<ui::Label>& orderNameCaption() const { return order_name_; }
    const std::shared_ptr<ui::Label>& tradeStateLabel() const { return tradeStateLabel_; }
    const std::shared_ptr<ui::Label>& tradeTimeLabel() const { return tradeTimeLabel_; }
    const std::shared_ptr<ui::Label>& tradeTypeLabel() const { return tradeTypeLabel_; }
    const std::shared_ptr<ui::Label>& tradeNumberLabel() const { return tradeNumberLabel_; }
    const std::shared_ptr<ui::Button>& tradePeopleBtn() const { return tradePeopleBtn_; }
    const std::shared_ptr<ui::Label>& chatLabel() const { return chatLabel_; }

private:
    void setupNav();
    void buildRows();
    void requestNetInfo();
    void updateData();

    std::string order_sn_;
    std::optional<HNPTradeDetailModel> model_;
    std::shared_ptr<ui::Label> moneyNumLabel_;
    std::shared_ptr<ui::Button> tradeNameBtn_;
    std::shared_ptr<ui::Label> order_name_;
    std::shared_ptr<ui::Label> tradeStateLabel_;
    std::shared_ptr<ui::Label> tradeTimeLabel_;
    std::shared_ptr<ui::Label> tradeTypeLabel_;
    std::shared_ptr<ui::Label> tradeNumberLabel_;
    std::shared_ptr<ui::Button> tradePeopleBtn_;
    std::shared_ptr<ui::Label> chatLabel_;
};
