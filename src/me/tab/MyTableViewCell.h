#pragma once

#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// What an entry row shows.
struct MeEntryRow {
    gfx::Image image;
    std::string title;
};

// An entry row of the me tab and the settings: an icon, a title, the arrow and a red dot (hidden).
class MyTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyTableViewCell";

    explicit MyTableViewCell(std::string reuseIdentifier = kReuseIdentifier);
    static double heightWithCell() { return 46; }

    std::shared_ptr<ui::Label> redLabel() const { return redLabel_; }

    void configure(const MeEntryRow& row);
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> redLabel_;
};
