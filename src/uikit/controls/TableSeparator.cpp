/*
 * Swaps the table's footer for a clear view created without a frame.
 */
#include "uikit/controls/TableSeparator.h"

namespace separator {

void bottomSeparatorHidden(ui::TableView& table)
{
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    table.setTableFooterView(footer);
}

} // namespace separator
