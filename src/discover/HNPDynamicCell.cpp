/*
 * Builds and lays out one feed row in code. The constructor creates the subviews once and fixes
 * the message label's width from the screen; setDynamicModel fills them from a model and asks for
 * layout; layoutSubviews then stacks them downward, each position resting on the height of the
 * title above. The message width set at construction is shared by the clip pictures and the
 * layout, so the two agree.
 */
#include "discover/HNPDynamicCell.h"

#include "audio/public/HNPDynamicVoiceView.h"
#include "richtext/core/Extention.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"

#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

// The columns the model's height rule measures with: the title at the screen width less 53, the
// message at 30 less.
constexpr double kDynamicTextLeft = 41;
constexpr double kDynamicTextRight = 12;
constexpr double kDynamicBoxPadding = 15;

} // namespace

HNPDynamicCell::HNPDynamicCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    // The screen width stands in for the row's own, which has no frame yet. On a screen 375 wide
    // the column is 375 - 41 - 12 = 322 and the message label 322 - 2 * 15 = 292.
    const double width = ui::Screen::main().size().width;
    auto content = contentView();
    headIconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{8, 8, 24, 24});
    content->addSubview(headIconImageView_);
    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->setFont(gfx::Font::systemFont(14));
    nameLabel_->setTextColor(gfx::Color::rgb(114, 113, 113));
    content->addSubview(nameLabel_);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextColor(gfx::Color::rgb(170, 170, 170));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(timeLabel_);
    contentLabel_ = std::make_shared<ui::Label>();
    contentLabel_->setFont(gfx::Font::systemFont(13.3));
    contentLabel_->setTextColor(gfx::Color::rgb(50, 50, 50));
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    content->addSubview(contentLabel_);
    bgView_ = std::make_shared<ui::View>();
    bgView_->setBackgroundColor(gfx::Color::rgb(240, 241, 243));
    content->addSubview(bgView_);
    // Sized now: the clip pictures are drawn as wide as this label.
    moreContentLabel_ = std::make_shared<ui::Label>(ui::Rect{
        kDynamicBoxPadding, 0, width - kDynamicTextLeft - kDynamicTextRight - 2 * kDynamicBoxPadding, 0});
    moreContentLabel_->setFont(gfx::Font::systemFont(15));
    moreContentLabel_->setTextColor(gfx::Color::rgb(80, 80, 80));
    moreContentLabel_->setNumberOfLines(0);
    moreContentLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    bgView_->addSubview(moreContentLabel_);
    // Must come last: awakeFromNib dereferences the box and the head icon, which exist only from
    // here on.
    awakeFromNib();
}

void HNPDynamicCell::awakeFromNib()
{
    setBounds({0, 0, ui::Screen::main().size().width, 50});
    bgView_->setCornerRadius(3);
    headIconImageView_->setCornerRadius(headIconImageView_->frame().width() / 2);
    // The radius is half of the 24 point width, 12, which makes a circle; without clipping the
    // square picture would show past it.
    headIconImageView_->setClipsToBounds(true);
}

void HNPDynamicCell::setFrame(const ui::Rect& frame)
{
    ui::Rect shorter = frame;
    // The half point taken off each row's height leaves the gap between rows.
    shorter.size.height -= 0.5;
    ui::TableViewCell::setFrame(shorter);
}

void HNPDynamicCell::setDynamicModel(const HNPDynamicCellModel& model)
{
    dynamicModel_ = model;
    kits::setImage(*headIconImageView_, ApiUrl::getImageUrlStrFromID(model.tx_id, 100),
        gfx::Image::named("nm").value_or(gfx::Image()));
    nameLabel_->setText(model.user_name);
    timeLabel_->setText(TimeUtil::getFriendlySimpleTime(model.save_time));
    contentLabel_->setText(model.title);
    // Only a text holding the opening of a voice tag takes the clip path; other messages go
    // straight to the face pictures.
    gfx::AttributedString message = model.msg.find("[yy:") != std::string::npos
        ? stringWithVoiceText(model.msg)
        : Extention::stringWithText(model.msg);
    // The attributed text carries its own attributes, so the label's font and colour are laid over
    // its whole length before it is set.
    const gfx::Range all{0, message.length()};
    message.addFont(moreContentLabel_->font(), all);
    message.addForegroundColor(moreContentLabel_->textColor(), all);
    moreContentLabel_->setAttributedText(std::move(message));
    // The title and message heights depend on the new texts, so a reused row has to be laid out
    // again.
    setNeedsLayout();
}

gfx::AttributedString HNPDynamicCell::stringWithVoiceText(const std::string& text) const
{
    return HNPDynamicVoiceView::stringWithVoiceText(text, moreContentLabel_->frame().width());
}

void HNPDynamicCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    const double column = width - kDynamicTextLeft - kDynamicTextRight;
    // Name and time split the column 60 to 40 and meet without overlapping: at width 375 the name
    // ends at 41 + 193.2 = 234.2, where the time begins.
    nameLabel_->setFrame({kDynamicTextLeft, 8, column * 0.6, 24});
    timeLabel_->setFrame({width - kDynamicTextRight - column * 0.4, 8, column * 0.4, 24});
    const double titleHeight = contentLabel_->sizeThatFits({column, 0}).height;
    contentLabel_->setFrame({kDynamicTextLeft, 32, column, titleHeight});
    const double boxTop = contentLabel_->frame().maxY() + 8;
    // The box takes what the title leaves. In a row 150 high with a title 16 high, boxTop is 32 +
    // 16 + 8 = 56 and the box 150 - 56 - 8 = 86. A row too short for its title gives a negative
    // number, held at 0.
    bgView_->setFrame({kDynamicTextLeft, boxTop, column, std::max(0.0, height - boxTop - 8)});
    // Read back and written again unchanged, so the width from the constructor survives each
    // layout.
    const double messageWidth = moreContentLabel_->frame().width();
    const double messageHeight
        = std::min(moreContentLabel_->sizeThatFits({messageWidth, 0}).height, bgView_->bounds().height());
    // Centred in the box, in the box's own coordinates: a message 40 high in a box of 86 starts at
    // 23, and one taller than the box is cut to 86 and starts at 0.
    moreContentLabel_->setFrame(
        {kDynamicBoxPadding, (bgView_->bounds().height() - messageHeight) / 2, messageWidth, messageHeight});
}
