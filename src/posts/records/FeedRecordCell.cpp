/*
 * Draws a record row: a round head picture with the name beside it, the time at the right and the
 * wrapped text below. The views are built once in the constructor; setDynamicModel fills them and
 * asks for a layout, and layoutSubviews places them from the current bounds. The text's frame is
 * measured last, so a subclass can place its own views under it after calling this layout.
 */
#include "posts/public/FeedRecordCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"

#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

FeedRecordCell::FeedRecordCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    auto content = contentView();
    headIconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{8, 8, 24, 24});
    headIconImageView_->setCornerRadius(12);
    headIconImageView_->setClipsToBounds(true);
    content->addSubview(headIconImageView_);

    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->accessibilityIdentifier = "member-name";
    nameLabel_->setFont(gfx::Font::systemFont(14));
    nameLabel_->setTextColor(gfx::Color::rgb(114, 113, 113));
    content->addSubview(nameLabel_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextColor(gfx::Color::rgb(170, 170, 170));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(timeLabel_);

    contentLabel_ = std::make_shared<ui::Label>();
    contentLabel_->accessibilityIdentifier = "record-text";
    contentLabel_->setFont(gfx::Font::systemFont(13.3));
    contentLabel_->setTextColor(gfx::Color::rgb(50, 50, 50));
    contentLabel_->setNumberOfLines(0);
    // As much as the row's height measures of a huge text.
    contentLabel_->setCharacterLimit(gfx::kShownCharacters);
    contentLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    content->addSubview(contentLabel_);

    setBounds({0, 0, ui::Screen::main().size().width, 50});
}

// Keeps the cell half a point shorter than the frame it is given: a 50 high row gets a 49.5 high
// cell, leaving a thin strip at its bottom. Layouts must therefore work from bounds(), not from
// the height the table was told.
void FeedRecordCell::setFrame(const ui::Rect& frame)
{
    ui::Rect shorter = frame;
    shorter.size.height -= 0.5;
    ui::TableViewCell::setFrame(shorter);
}

void FeedRecordCell::setDynamicModel(const HNPDynamicCellModel& model)
{
    dynamicModel_ = model;
    // "nm" stands in for the member's picture; when that image cannot be found, an empty one is
    // used instead of failing.
    kits::setImage(*headIconImageView_, ApiUrl::getImageUrlStrFromID(model.tx_id, 100),
        gfx::Image::named("nm").value_or(gfx::Image()));
    nameLabel_->setText(model.user_name);
    timeLabel_->setText(TimeUtil::getFriendlySimpleTime(model.save_time));
    contentLabel_->setText(model.title);
    setNeedsLayout();
}

void FeedRecordCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double column = width - kTextLeft - kTextRight;
    // Name and time split the column 60 to 40 and meet without overlapping: a 300 wide column
    // gives the name 180 and the time the remaining 120, right-aligned.
    nameLabel_->setFrame({kTextLeft, 8, column * 0.6, 24});
    timeLabel_->setFrame({width - kTextRight - column * 0.4, 8, column * 0.4, 24});
    // The width is fixed and the height follows from the text, starting at 32 where the 24 high
    // name line ends.
    const double titleHeight = contentLabel_->sizeThatFits({column, 0}).height;
    contentLabel_->setFrame({kTextLeft, 32, column, titleHeight});
}
