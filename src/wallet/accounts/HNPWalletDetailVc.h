#pragma once

#include "base/Json.h"
#include "kits/RefreshControl.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewController.h"

#include <memory>
#include <vector>

// A record of the member's withdrawals as this list keeps them: it reads nothing of them.
struct TRMWalletDetail {
    static TRMWalletDetail modelWithDic(const base::Json&) { return {}; }
};

// A row of the wallet detail: title, description, time and amount.
class HNPWalletTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HNPWalletTableViewCell";

    HNPWalletTableViewCell();

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& desLabel() const { return desLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> desLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> moneyLabel_;
};

// The wallet detail over the member's withdrawals, ten a page. Its rows are always ten unfilled rows
// whatever the service answers.
class HNPWalletDetailVc : public ui::TableViewController {
public:
    static constexpr long kRows = 10;

    void viewDidLoad() override;

    bool isPullDownRefreshing() const { return isPullDownRefreshing_; }
    const std::vector<TRMWalletDetail>& detailArray() const { return detailArray_; }
    const std::shared_ptr<kits::RefreshHeader>& header() const { return header_; }
    const std::shared_ptr<kits::RefreshFooter>& footer() const { return footer_; }
    // Takes a reply as the network's answer to a load started by `control` (tests, fuzzing).
    void handleReply(const base::Json& reply, kits::RefreshComponent& control);

    long numberOfRowsInSection(ui::TableView&, long) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    void setupNav();
    void setUpRefresh();
    void requestRecords(kits::RefreshComponent& control);

    bool isPullDownRefreshing_ = false;
    std::vector<TRMWalletDetail> detailArray_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<kits::RefreshFooter> footer_;
};
