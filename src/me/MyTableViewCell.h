#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the me tab: an icon and a caption, both filled by the owner. Subclasses may place the
// cell elsewhere by overriding setFrame.
class MyTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kIconSize = 22;

    explicit MyTableViewCell(std::string reuseIdentifier = {});

    std::shared_ptr<ui::ImageView> image() const { return image_; }
    std::shared_ptr<ui::Label> title() const { return title_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> image_;
    std::shared_ptr<ui::Label> title_;
};
