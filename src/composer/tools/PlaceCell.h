#pragma once

#include "ui/TableViewCell.h"

#include <optional>
#include <string>

// What a row of the place picker shows: a place (its name and address), or the "no place" row
// without a name; `chosen` puts the check mark on it.
struct PlaceRow {
    std::optional<std::string> name;
    std::string address;
    bool chosen = false;
};

// A row of the place picker: the place mark, the name over the address and the check mark.
class PlaceCell : public ui::TableViewCell {
public:
    explicit PlaceCell(std::string reuseIdentifier);

    void configure(const PlaceRow& row);
};
