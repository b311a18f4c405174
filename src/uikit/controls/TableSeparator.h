#pragma once

#include "ui/TableView.h"

// Hides the separator lines a table draws below its last row.
namespace separator {

// Gives the table an empty, clear footer view.
void bottomSeparatorHidden(ui::TableView& table);

} // namespace separator
