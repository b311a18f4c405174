/*
 * Adds a comment box under the text of a record row. Filling and layout both run the base class
 * first: its fill sets the record's head and asks for the layout, and its layout gives the text
 * frame the box hangs from. The comment label's width is set in the constructor and kept from then
 * on, since the voice badges are drawn to it before the row is laid out.
 */
#include "posts/public/LKDCommentListCell.h"

#include "audio/public/HNPDynamicVoiceView.h"
#include "richtext/core/Extention.h"

#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "ui/Screen.h"

#include <algorithm>

LKDCommentListCell::LKDCommentListCell(std::string reuseIdentifier)
    : FeedRecordCell(std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().size().width;
    bgView_ = std::make_shared<ui::View>();
    bgView_->setBackgroundColor(gfx::Color::rgb(240, 241, 243));
    bgView_->setCornerRadius(3);
    contentView()->addSubview(bgView_);

    // Sized now: the voice badges are drawn as wide as this label when the row is filled.
    moreContentLabel_ = std::make_shared<ui::Label>(
        ui::Rect{kBoxPadding, 0, width - kTextLeft - kTextRight - 2 * kBoxPadding, 0});
    moreContentLabel_->setFont(gfx::Font::systemFont(15));
    moreContentLabel_->setTextColor(gfx::Color::rgb(80, 80, 80));
    moreContentLabel_->setNumberOfLines(0);
    moreContentLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    moreContentLabel_->accessibilityIdentifier = "comment-text";
    bgView_->addSubview(moreContentLabel_);
}

void LKDCommentListCell::setDynamicModel(const HNPDynamicCellModel& model)
{
    FeedRecordCell::setDynamicModel(model);
    // Cut once, as the row's height measures it, before it is built into attributed text.
    const std::string shown = gfx::shownForLines(model.msg, 0);
    // One voice tag anywhere sends the whole comment through the voice builder; without any it
    // goes through the plain one.
    gfx::AttributedString comment = shown.find("[yy:") != std::string::npos
        ? stringWithVoiceText(shown)
        : Extention::stringWithText(shown);
    // The range comes from the built text, whose length need not be that of the string it was made
    // from.
    const gfx::Range all{0, comment.length()};
    comment.addFont(moreContentLabel_->font(), all);
    comment.addForegroundColor(moreContentLabel_->textColor(), all);
    moreContentLabel_->setAttributedText(std::move(comment));
    bgView_->setHidden(model.msg.empty());
}

gfx::AttributedString LKDCommentListCell::stringWithVoiceText(const std::string& text) const
{
    // Reads the width the label got in the constructor, so this works before the first layout.
    return HNPDynamicVoiceView::stringWithVoiceText(text, moreContentLabel_->frame().width());
}

void LKDCommentListCell::layoutSubviews()
{
    FeedRecordCell::layoutSubviews();
    const double boxTop = contentLabel()->frame().maxY() + 8;
    // The box takes what the row has left, less 8 points below. With the text ending at 60 in a
    // 140 high row it starts at 68 and is 64 high; a row too short gives 0, not a negative height.
    bgView_->setFrame({kTextLeft, boxTop, bounds().width() - kTextLeft - kTextRight,
        std::max(0.0, bounds().height() - boxTop - 8)});
    const double commentWidth = moreContentLabel_->frame().width();
    const double commentHeight
        = std::min(moreContentLabel_->sizeThatFits({commentWidth, 0}).height, bgView_->bounds().height());
    // Centred in the box: a 40 high comment in a 64 high box starts at 12. A taller one was
    // limited to the box's height above, so it starts at 0.
    moreContentLabel_->setFrame(
        {kBoxPadding, (bgView_->bounds().height() - commentHeight) / 2, commentWidth, commentHeight});
}
