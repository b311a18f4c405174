#pragma once

#include "models/HNPDynamicCellModel.h"

#include "gfx/AttributedString.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

// A row of the member's own feed: the round head, name and time, the title, and under it a frame with
// the message, its faces as pictures and each voice clip as a clip picture. Rows stand 0.5 point apart.
class HNPDynamicCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HNPDynamicCellID";

    explicit HNPDynamicCell(std::string reuseIdentifier = kReuseIdentifier);

    const HNPDynamicCellModel& dynamicModel() const { return dynamicModel_; }
    void setDynamicModel(const HNPDynamicCellModel& model);

    // The message with each complete voice tag drawn as a clip picture, the rest as plain text.
    gfx::AttributedString stringWithVoiceText(const std::string& text) const;

    std::shared_ptr<ui::ImageView> headIconImageView() const { return headIconImageView_; }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_; }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::Label> contentLabel() const { return contentLabel_; }
    std::shared_ptr<ui::Label> moreContentLabel() const { return moreContentLabel_; }
    std::shared_ptr<ui::View> bgView() const { return bgView_; }

    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

private:
    void awakeFromNib();

    HNPDynamicCellModel dynamicModel_;
    std::shared_ptr<ui::ImageView> headIconImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> moreContentLabel_;
    std::shared_ptr<ui::View> bgView_;
};
