#pragma once

#include "models/HNPDynamicCellModel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>

// A praise received: the member's round head, name and time, and what was praised.
class LKDPraiseListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LKDPraiseListCell";

    LKDPraiseListCell();

    const std::optional<HNPDynamicCellModel>& dynamicModel() const { return dynamicModel_; }
    void setDynamicModel(const HNPDynamicCellModel& model);

    const std::shared_ptr<ui::ImageView>& headIconImageView() const { return headIconImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }

    // Half a point of the table shows between rows.
    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

private:
    std::optional<HNPDynamicCellModel> dynamicModel_;
    std::shared_ptr<ui::ImageView> headIconImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
};
