#pragma once

#include "ui/CollectionViewCell.h"
#include "ui/Label.h"

#include <memory>

// A title cell of the slide segment container's title bar, with a red dot beside the title.
class PXSegmentBarItem : public ui::CollectionViewCell {
public:
    static ui::Color normalTitleColor() { return ui::Color::rgb(110, 114, 121); }

    PXSegmentBarItem();
    std::shared_ptr<ui::Label> titleLabel();
    std::shared_ptr<ui::Label> redLabel();

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> redLabel_;
};
