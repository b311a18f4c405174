#pragma once

#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>

namespace ui {

// A screen whose view is its table, the table's data source and delegate.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);

    std::shared_ptr<TableView> tableView();

    void loadView() override;

    long numberOfRowsInSection(TableView&, long) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath) override;

private:
    TableViewStyle style_;
    std::shared_ptr<TableView> table_;
};

} // namespace ui
