#pragma once

#include "wallet/withdraw/WithdrawRecords.h"
#include "wallet/withdraw/WithdrawRequests.h"

#include "uikit/screens/KRViewController.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One withdrawal: its amount, the masked Alipay account, its state and the audit timeline, one row
// per step, with a pulsing halo on the step in hand. A refused withdrawal offers a call to customer
// service.
class TRMDepositDetailViewController : public KRViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 50;

    // Read once, when the view loads; an empty id asks for nothing.
    explicit TRMDepositDetailViewController(std::string withdrawId);

    const std::string& withdraw_id() const { return withdraw_id_; }

    void viewDidLoad() override;
    // Pops this page, or closes what was presented when it is the only screen.
    void dismissBack();
    // The contact sheet; its call button opens the telephone address.
    void contact();
    // Takes the detail's result as the network's answer (tests).
    void handleReply(const ActionResult<WithdrawDetail>& result);

    const std::vector<TRMTimeLineModel>& dataArray() const { return dataArray_; }
    const std::string& draw_money() const { return draw_money_; }
    const std::string& alipay() const { return alipay_; }
    long long state() const { return state_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<ui::Label>& mailLabel() const { return mailLabel_; }
    // The state's tag, sized to its word.
    const std::shared_ptr<ui::Label>& tagLabel() const { return tagLabel_; }
    // The state tag's name for the state shown ("" for none).
    const std::string& iconName() const { return iconName_; }
    const std::shared_ptr<ui::Button>& contactButton() const { return contactButton_; }

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }

    // Whether the halo of row `row` shows; none where the halo stays as the cell showed it.
    static std::optional<bool> halo(const std::vector<TRMTimeLineModel>& steps, long row);

private:
    void requestDetail();
    void initTimeLineView();
    void setUpTimelineView();

    std::string withdraw_id_;
    std::vector<TRMTimeLineModel> dataArray_;
    std::string draw_money_;
    std::string alipay_;
    long long state_ = 0;
    std::string iconName_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Label> mailLabel_;
    std::shared_ptr<ui::Label> tagLabel_;
    std::shared_ptr<ui::Button> contactButton_;
    std::vector<std::shared_ptr<ui::View>> built_;
};
