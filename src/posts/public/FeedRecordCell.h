#pragma once

#include "models/posts/HNPDynamicCellModel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// The head of a row about a member's act on a post (a praise, a comment, a feed entry): the round
// avatar, the name and time, and the post's title under them. Rows stand half a point apart.
class FeedRecordCell : public ui::TableViewCell {
public:
    // The text column; the model's height rule measures at these widths.
    static constexpr double kTextLeft = 41;
    static constexpr double kTextRight = 12;

    explicit FeedRecordCell(std::string reuseIdentifier);

    const std::optional<HNPDynamicCellModel>& dynamicModel() const { return dynamicModel_; }
    virtual void setDynamicModel(const HNPDynamicCellModel& model);

    const std::shared_ptr<ui::ImageView>& headIconImageView() const { return headIconImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }

    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

private:
    std::optional<HNPDynamicCellModel> dynamicModel_;
    std::shared_ptr<ui::ImageView> headIconImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
};
