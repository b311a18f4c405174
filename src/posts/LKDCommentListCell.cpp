/*
 * Shows one received comment: avatar, name and time on top, the title below, then a grey box with
 * the comment. The constructor builds the views, setDynamicModel fills them from a model and asks
 * for layout, and layoutSubviews places them from the current bounds. The box takes whatever
 * height the title leaves, so the row height chosen outside the cell decides how much of the
 * comment shows.
 */
#include "posts/public/LKDCommentListCell.h"

#include "audio/public/HNPDynamicVoiceView.h"
#include "richtext/core/Extention.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"

#include "kits/ImageCache.h"
#include "ui/Screen.h"

namespace {

// The row's columns; the model's height rule measures the title and the comment at these widths.
constexpr double kTextLeft = 41;
constexpr double kTextRight = 12;
constexpr double kBoxPadding = 15;
constexpr double kTitleFont = 13.3;
constexpr double kCommentFont = 15;

} // namespace

LKDCommentListCell::LKDCommentListCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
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
    contentLabel_->setFont(gfx::Font::systemFont(kTitleFont));
    contentLabel_->setTextColor(gfx::Color::rgb(50, 50, 50));
    contentLabel_->setNumberOfLines(0);
    content->addSubview(contentLabel_);

    bgView_ = std::make_shared<ui::View>();
    bgView_->setBackgroundColor(gfx::Color::rgb(240, 241, 243));
    content->addSubview(bgView_);

    // Sized now: the voice badges are drawn as wide as this label when the row is filled.
    moreContentLabel_ = std::make_shared<ui::Label>(
        ui::Rect{kBoxPadding, 0, width - kTextLeft - kTextRight - 2 * kBoxPadding, 0});
    moreContentLabel_->setFont(gfx::Font::systemFont(kCommentFont));
    moreContentLabel_->setTextColor(gfx::Color::rgb(80, 80, 80));
    moreContentLabel_->setNumberOfLines(0);
    bgView_->addSubview(moreContentLabel_);

    // Called last because it styles the avatar and the box, which must exist by then.
    awakeFromNib();
}

void LKDCommentListCell::awakeFromNib()
{
    setBounds({0, 0, ui::Screen::main().size().width, 50});
    bgView_->setCornerRadius(3);
    // Half of the 24-point width gives a radius of 12, a full circle; the picture is cut to it by
    // the clipping below.
    headIconImageView_->setCornerRadius(headIconImageView_->frame().width() / 2);
    headIconImageView_->setClipsToBounds(true);
}

// Takes half a point off the height, so a row given 100 becomes 99.5 and a thin strip of what lies
// behind shows between rows. Passing the cell's own frame back in would shrink it again.
void LKDCommentListCell::setFrame(const ui::Rect& frame)
{
    ui::Rect shorter = frame;
    shorter.size.height -= 0.5;
    ui::TableViewCell::setFrame(shorter);
}

void LKDCommentListCell::setDynamicModel(const HNPDynamicCellModel& model)
{
    dynamicModel_ = model;
    kits::setImage(*headIconImageView_, ApiUrl::getImageUrlStrFromID(model.tx_id, 100),
        gfx::Image::named("nm").value_or(gfx::Image()));
    nameLabel_->setText(model.user_name);
    timeLabel_->setText(TimeUtil::getFriendlySimpleTime(model.save_time));
    contentLabel_->setText(model.title);

    // One voice mark anywhere sends the whole text through the voice path, which needs the label's
    // width to size its badges.
    gfx::AttributedString comment = model.msg.find("[yy:") != std::string::npos
        ? stringWithVoiceText(model.msg)
        : Extention::stringWithText(model.msg);
    // Font and colour are laid over the full string, so the measuring in layoutSubviews works with
    // the label's own font.
    const gfx::Range all{0, comment.length()};
    comment.addFont(moreContentLabel_->font(), all);
    comment.addForegroundColor(moreContentLabel_->textColor(), all);
    moreContentLabel_->setAttributedText(std::move(comment));
    setNeedsLayout();
}

gfx::AttributedString LKDCommentListCell::stringWithVoiceText(const std::string& text) const
{
    return HNPDynamicVoiceView::stringWithVoiceText(text, moreContentLabel_->frame().width());
}

void LKDCommentListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    // At a width of 320 the column is 267: the name gets 160.2 and the time 106.8, meeting at x =
    // 201.2 without overlap.
    const double column = width - kTextLeft - kTextRight;

    nameLabel_->setFrame({kTextLeft, 8, column * 0.6, 24});
    timeLabel_->setFrame({width - kTextRight - column * 0.4, 8, column * 0.4, 24});
    const double titleHeight = contentLabel_->sizeThatFits({column, 0}).height;
    contentLabel_->setFrame({kTextLeft, 32, column, titleHeight});

    const double boxTop = contentLabel_->frame().maxY() + 8;
    // With a height of 99.5 and a title 16 high, the box starts at 56 and is 35.5 high. A row too
    // short for a box gets height 0, not a negative one.
    bgView_->setFrame({kTextLeft, boxTop, column, std::max(0.0, height - boxTop - 8)});
    // The width set in the constructor is kept; just the position and height change here.
    const double commentWidth = moreContentLabel_->frame().width();
    const double commentHeight
        = std::min(moreContentLabel_->sizeThatFits({commentWidth, 0}).height, bgView_->bounds().height());
    // A long comment is cut at the box's height; a shorter one is centred, so 18 in a box of 35.5
    // starts at 8.75.
    moreContentLabel_->setFrame(
        {kBoxPadding, (bgView_->bounds().height() - commentHeight) / 2, commentWidth, commentHeight});
}
