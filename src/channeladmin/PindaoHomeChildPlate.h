#pragma once

#include "ui/TableViewCell.h"

#include <string>
#include <utility>

// A channel-home plate row kept for lists that may host one; it builds no views of its own.
class PindaoHomeChildPlate : public ui::TableViewCell {
public:
    explicit PindaoHomeChildPlate(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {})
        : ui::TableViewCell(style, std::move(reuseIdentifier))
    {
        initSubviews();
    }

    void initSubviews() { }
};
