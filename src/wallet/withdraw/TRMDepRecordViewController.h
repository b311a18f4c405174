#pragma once

#include "wallet/withdraw/WithdrawRecords.h"
#include "wallet/withdraw/WithdrawRequests.h"

#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRViewController.h"

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>

// One withdrawal in the records: amount, request time, arrival time and the state's marks.
class TRMRecordCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "record";

    TRMRecordCell();

    const TRMDepositRecord& record() const { return record_; }
    void setRecord(const TRMDepositRecord& record);

    // The state's tag, sized to its word.
    const std::shared_ptr<ui::Label>& tagLabel() const { return tagLabel_; }
    const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& evaluateLabel() const { return evaluateLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Label>& noPassLabel() const { return noPassLabel_; }
    // The state tag's name for the record shown ("" while hidden or unchanged).
    const std::string& iconName() const { return iconName_; }

    void layoutSubviews() override;

private:
    TRMDepositRecord record_;
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::Label> tagLabel_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> evaluateLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::Label> noPassLabel_;
    std::string iconName_;
};

// What a member without withdrawals sees instead of the list.
class TRMNoRecordView : public ui::View {
public:
    explicit TRMNoRecordView(ui::Rect frame = {});
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> tipLabel_;
};

// The member's withdrawals, ten a page in the service's order; a tap opens a withdrawal's detail. A
// probe asks first whether there are any: none shows the empty view and nothing more is asked.
class TRMDepRecordViewController : public KRViewController,
                                   public PagedRows<TRMDepositRecord>,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr long kPageLength = 10;

    void viewDidLoad() override;

    const std::vector<TRMDepositRecord>& recordArray() const { return dataList(); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<TRMNoRecordView>& noRecordView() const { return noRecordView_; }
    // Takes the probe's result as the network's answer (tests).
    void handleProbeReply(const ActionResult<ActionNone>& result);

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    Paging paging() override;

private:
    base::Json parameters(long begin) const;
    void requestShouldHaveRecord();
    void initTableView();
    void initNoRecordView();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TRMNoRecordView> noRecordView_;
};
