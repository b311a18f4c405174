/*
 * Heads a section of search results with a small grey title above a thin line. setTitle stores the
 * words and asks for a layout, which places the title by its distance from the bottom edge, so a
 * taller header adds its space above the title.
 */
#include "discover/public/TRMSearchHeaderView.h"

#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

TRMSearchHeaderView::TRMSearchHeaderView(std::string reuseIdentifier)
    : ui::TableViewHeaderFooterView(std::move(reuseIdentifier))
{
    contentView()->setBackgroundColor(ui::Color::white(1));
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(12));
    titleLabel_->setTextColor(ui::Color::rgb(102, 102, 102));
    contentView()->addSubview(titleLabel_);
    lineView_ = std::make_shared<ui::View>();
    lineView_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    contentView()->addSubview(lineView_);
}

void TRMSearchHeaderView::setTitle(std::string title)
{
    title_ = std::move(title);
    titleLabel_->setText(title_);
    setNeedsLayout();
}

void TRMSearchHeaderView::layoutSubviews()
{
    ui::TableViewHeaderFooterView::layoutSubviews();
    const double height = bounds().height();
    const double width = bounds().width();
    // The title sits on the line whatever its words: one line of the section word's height.
    const double lineHeight = gfx::measureText(
        wire("频道"), gfx::Font::systemFont(12), {ui::Screen::main().bounds().width() - 30, 0})
                                  .height;
    // Only the width of this measurement is used; the height is the fixed one from above.
    titleLabel_->sizeToFit();
    // The title's bottom stays 6 above the header's: with a height of 30 and a line of 14 it
    // starts at 10 and ends at 24.
    titleLabel_->setFrame({15, height - 6 - lineHeight, titleLabel_->frame().width(), lineHeight});
    lineView_->setFrame({15, height - 0.5, width - 30, 0.5});
}
