/*
 * Provides a screen whose view is a table, with the controller serving as its data source and
 * delegate.
 */
#include "ui/TableViewController.h"

#include "ui/Screen.h"

namespace ui {

TableViewController::TableViewController(TableViewStyle style)
    : style_(style)
{
}

std::shared_ptr<TableView> TableViewController::tableView()
{
    // table_ is filled by loadView(), so the view is requested first.
    view();
    return table_;
}

void TableViewController::loadView()
{
    table_ = std::make_shared<TableView>(Screen::main().bounds(), style_);
    auto self = sharedAs<TableViewController>();
    // Weak references, because the controller owns the table.
    table_->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    setView(table_);
}

std::shared_ptr<TableViewCell> TableViewController::cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    return tableView.dequeueReusableCell("KRTableViewCell", indexPath);
}

} // namespace ui
