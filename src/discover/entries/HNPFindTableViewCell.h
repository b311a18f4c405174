/*
 * Declares a table row that keeps its own copy of the entry it shows and hands out its subviews
 * through shared pointers.
 */
#pragma once

#include "discover/entries/HNPFindCellModel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A discover entry's row: its icon, name, subtitle and red spot.
class HNPFindTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HNPFindTableViewCell";

    explicit HNPFindTableViewCell(std::string reuseIdentifier = kReuseIdentifier);

    const HNPFindCellModel& model() const { return model_; }
    void setModel(const HNPFindCellModel& model);
    // The icon's address as last asked for.
    const std::string& iconUrl() const { return iconUrl_; }

    std::shared_ptr<ui::ImageView> imageIcon() const { return imageIcon_; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ui::Label> moreContentLabel() const { return moreContentLabel_; }
    std::shared_ptr<ui::Label> redLabel() const { return redLabel_; }

    // Sets frames alone; texts and the spot's visibility come from setModel, so a change of size
    // needs no new model.
    void layoutSubviews() override;

private:
    void awakeFromNib();

    HNPFindCellModel model_;
    // setModel compares the new address with this one, so a write from elsewhere could make it
    // skip a needed request.
    std::string iconUrl_;
    std::shared_ptr<ui::ImageView> imageIcon_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> moreContentLabel_;
    std::shared_ptr<ui::Label> redLabel_;
};
