/*
 * Supplies a table's content on demand: the table asks for counts and titles to measure itself,
 * then for a cell when a row comes on screen. Row counts and cells must be provided; the rest has
 * defaults.
 */
#pragma once

#include "ui/IndexPath.h"

#include <memory>
#include <string>

namespace ui {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(TableView&) { return 1; }
    virtual long numberOfRowsInSection(TableView& tableView, long section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath)
        = 0;
    // Empty: no title.
    virtual std::string titleForHeaderInSection(TableView&, long /*section*/) { return {}; }
    virtual std::string titleForFooterInSection(TableView&, long /*section*/) { return {}; }
    virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // Carries out the edit on the data; the table only reports it and leaves its own rows as they
    // are.
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) { }
};

} // namespace ui
