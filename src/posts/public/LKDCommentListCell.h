#pragma once

#include "posts/public/FeedRecordCell.h"

#include "gfx/AttributedString.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

// A row of the comments received on the member's posts: the record's head, and the comment in a box,
// faces drawn, or voice tags drawn as badges; a comment without text shows no box. The list sizes it
// by the model's cellHeight.
class LKDCommentListCell : public FeedRecordCell {
public:
    static constexpr const char* kReuseIdentifier = "LKDCommentListCell";
    static constexpr double kBoxPadding = 15;

    explicit LKDCommentListCell(std::string reuseIdentifier = kReuseIdentifier);

    void setDynamicModel(const HNPDynamicCellModel& model) override;

    // The comment with its voice tags as badges as wide as the comment label.
    gfx::AttributedString stringWithVoiceText(const std::string& text) const;

    std::shared_ptr<ui::View> bgView() const { return bgView_; }
    std::shared_ptr<ui::Label> moreContentLabel() const { return moreContentLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::Label> moreContentLabel_;
};
