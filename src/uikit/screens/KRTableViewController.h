#pragma once

#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>

// A list screen whose view is its table, with the page statistics of KRViewController.
class KRTableViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    explicit KRTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);

    std::shared_ptr<ui::TableView> tableView();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    long numberOfRowsInSection(ui::TableView&, long) override { return 0; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    ui::TableViewStyle style_;
    std::shared_ptr<ui::TableView> table_;
};
