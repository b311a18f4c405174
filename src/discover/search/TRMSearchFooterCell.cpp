/*
 * Shows a small search icon with a caption beside it in a single row; the results page uses it to
 * say that nothing was found. The constructor builds the views once, and setTitle only changes the
 * words and asks for a layout, which measures them again.
 */
#include "discover/public/TRMSearchFooterCell.h"

#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/Image.h"

TRMSearchFooterCell::TRMSearchFooterCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparator(ui::TableViewCellSeparatorStyle::None, ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::white(1));
    iconView_ = std::make_shared<ui::ImageView>();
    iconView_->setImage(gfx::Image::named(wire("搜索_new")).value_or(gfx::Image()));
    contentView()->addSubview(iconView_);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(12));
    titleLabel_->setTextColor(ui::Color::rgb(102, 102, 102));
    contentView()->addSubview(titleLabel_);
}

void TRMSearchFooterCell::setTitle(std::string title)
{
    title_ = std::move(title);
    titleLabel_->setText(title_);
    setNeedsLayout();
}

void TRMSearchFooterCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double height = contentView()->bounds().height();
    // Icon and caption share one centre line. In a row 40 high the icon spans 15 to 25, so its
    // middle is 20 and a caption 14 high starts at 13. The caption's left edge is 15 + 10 + 8 =
    // 33.
    iconView_->setFrame({15, (height - 10) / 2, 10, 10});
    titleLabel_->sizeToFit();
    const ui::Rect label = titleLabel_->frame();
    titleLabel_->setFrame({iconView_->frame().maxX() + 8, iconView_->frame().midY() - label.height() / 2,
        label.width(), label.height()});
}
