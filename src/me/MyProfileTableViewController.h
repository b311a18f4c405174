#pragma once

#include "uikit/screens/KRTableViewController.h"

// The member's profile: user name, password and bound phone, each row opening its change page.
class MyProfileTableViewController : public KRTableViewController {
public:
    enum Row : long { kNameRow, kPasswordRow, kPhoneRow, kRowCount };

    MyProfileTableViewController();

    void viewDidLoad() override;
    // The change pages write the session store; the rows show it again when the page comes back.
    void viewWillAppear(bool animated) override;

    long numberOfRowsInSection(ui::TableView&, long) override { return kRowCount; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    double heightForHeaderInSection(ui::TableView&, long) override { return 10; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
};
