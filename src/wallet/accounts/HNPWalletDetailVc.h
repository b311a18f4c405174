#pragma once

#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"
#include "kits/RefreshControl.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewController.h"

#include <memory>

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

// The wallet detail over the member's withdrawals, ten a page, through the one page loader. Its rows
// are always ten unfilled rows whatever the service answers.
class HNPWalletDetailVc : public ui::TableViewController, public PagedRows<TRMWalletDetail> {
public:
    static constexpr long kRows = 10;

    void viewDidLoad() override;

    std::shared_ptr<kits::RefreshHeader> header() const { return loader() ? loader()->header() : nullptr; }
    std::shared_ptr<kits::RefreshFooter> footer() const { return loader() ? loader()->footer() : nullptr; }

    long numberOfRowsInSection(ui::TableView&, long) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    Paging paging() override;
    void setupNav();
};
