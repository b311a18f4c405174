#pragma once

#include "ui/TableView.h"

// The empty-list background of a table: the "nothing here" picture in the theme colour over its text.
namespace XNPlaceHolder {

// Replaces the table's background view.
void setupPlaceHolder(ui::TableView& table);
// The placeholder behind a table that has no rows, none behind one that has.
void showWhenEmpty(ui::TableView& table, bool empty);

} // namespace XNPlaceHolder
