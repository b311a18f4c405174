#pragma once

#include "ui/TableView.h"
#include "uikit/screens/KRTableViewController.h"

#include <memory>
#include <string>

// Changes the member's user name: one row, saved from the bar's "保存".
class UpdateNameTableViewController : public KRTableViewController {
public:
    // Names shorter than this (in UTF-16 units) are sent.
    static constexpr std::size_t kMaxNameLength = 15;

    // `openerTable`: the opener's table, reloaded after a change.
    explicit UpdateNameTableViewController(
        std::string userName, std::weak_ptr<ui::TableView> openerTable = {});

    // The name shown, the saved one once a change went through.
    const std::string& userName() const { return userName_; }

    void viewDidLoad() override;
    void clickSave();
    void updateUserName(const std::string& name);
    void back();

    long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    double heightForHeaderInSection(ui::TableView&, long) override { return 5; }
    bool shouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }

private:
    std::string userName_;
    std::weak_ptr<ui::TableView> openerTable_;
};
