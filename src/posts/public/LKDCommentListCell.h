#pragma once

#include "models/HNPDynamicCellModel.h"

#include "gfx/AttributedString.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A row of the comments received on the member's posts: the commenter's round avatar, name and time,
// the commented post's title, and the comment in a box, faces drawn, or voice tags drawn as badges.
// The list sizes it by the model's cellHeight and hides the box of a comment without text.
class LKDCommentListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LKDCommentListCell";

    LKDCommentListCell();

    const std::optional<HNPDynamicCellModel>& dynamicModel() const { return dynamicModel_; }
    void setDynamicModel(const HNPDynamicCellModel& model);

    // The comment with its voice tags as badges as wide as the comment label.
    gfx::AttributedString stringWithVoiceText(const std::string& text) const;

    std::shared_ptr<ui::View> bgView() const { return bgView_; }
    std::shared_ptr<ui::ImageView> headIconImageView() const { return headIconImageView_; }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_; }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::Label> contentLabel() const { return contentLabel_; }
    std::shared_ptr<ui::Label> moreContentLabel() const { return moreContentLabel_; }

    // Half a point of the table shows between rows.
    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

private:
    void awakeFromNib();

    std::optional<HNPDynamicCellModel> dynamicModel_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::ImageView> headIconImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> moreContentLabel_;
};
