#pragma once

#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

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
    std::shared_ptr<ui::Label> LocationLab() const { return LocationLab_.lock(); }

    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Label> LocationLab_;
};
