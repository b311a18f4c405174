#pragma once

#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// What the place row shows: the chosen place, none hiding the row, as a paid post's composer does.
struct LocationRow {
    std::optional<std::string> place;
    bool paid = false;
};

// The composer's row that shows the chosen place. It only shows: touches go to the list around it.
class LocationCell : public ui::TableViewCell {
public:
    // The name it is made under in ui::Factories (its interface file's).
    static constexpr const char* kNibName = "LocationCell";

    explicit LocationCell(std::string reuseIdentifier = kNibName);
    // Made as its interface file would make it.
    static std::shared_ptr<LocationCell> make();
    static void registerView();

    void awakeFromNib();
    void configure(const LocationRow& row);
    std::shared_ptr<ui::Label> LocationLab() const { return LocationLab_.lock(); }

    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Label> LocationLab_;
};
