#pragma once

#include "uikit/screens/KRTableViewController.h"

#include "ui/TextField.h"

#include <memory>
#include <string>

// Changes the login password: old, new and confirmation, each in a section of its own; only their
// digests are sent.
class UpdatePwdTableViewController : public KRTableViewController {
public:
    UpdatePwdTableViewController();

    void viewDidLoad() override;
    void clickSave();
    void updatePassWold(const std::string& newDigest, const std::string& oldDigest);
    void back();

    // The field of section `section`.
    std::shared_ptr<ui::TextField> field(long section);

    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    double heightForHeaderInSection(ui::TableView&, long section) override { return section < 2 ? 30 : 6; }
    double heightForFooterInSection(ui::TableView&, long) override { return 1; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
};
