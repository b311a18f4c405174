#pragma once

#include "wallet/accounts/AccountDetailRows.h"

#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/KRTableViewController.h"

#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// One entry of an account's detail list: its name, a friendly time and the signed amount.
class MyIntegralDetailTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyIntegralDetailTableViewCell";

    MyIntegralDetailTableViewCell();

    // The row has no title label: a title handed in is not shown.
    void initWithSource(const std::string& source, const std::string& title, const std::string& time,
        const std::string& price, ui::Color priceColor);

    const std::shared_ptr<ui::Label>& sourceLabel() const { return sourceLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> sourceLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> priceLabel_;
};

// The entries of one currency account, twenty a page: a pull-down brings the entries not yet listed
// in at the top, a pull-up asks for the next page; a tapped entry opens its trade.
class MyIntegralDetailTableViewController : public KRTableViewController {
public:
    static constexpr double kRowHeight = 62;

    MyIntegralDetailTableViewController(std::string currencyType, std::string currencyId);

    void viewDidLoad() override;

    const std::vector<QMAccountDetail>& detailDict() const { return rows_.rows(); }
    PageLoader* loader() const { return loader_.get(); }
    // The parameters of the page from `index`.
    base::Json parameters(long index) const;

    long numberOfRowsInSection(ui::TableView&, long) override { return rows_.count(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    double heightForHeaderInSection(ui::TableView&, long) override { return 1; }
    double heightForFooterInSection(ui::TableView&, long) override { return 1; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    void setUpRefresh();

    std::string currencyType_;
    std::string currencyId_;
    AccountDetailRows rows_;
    std::unique_ptr<PageLoader> loader_;
};
