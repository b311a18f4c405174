#pragma once

#include "ui/TableViewCell.h"

#include <string>

// A plain settings row for a page that builds its rows from an interface file; the settings page
// itself shows MyTableViewCell rows.
class MySettingTableCell : public ui::TableViewCell {
public:
    explicit MySettingTableCell(std::string reuseIdentifier = {})
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    {
    }
};
