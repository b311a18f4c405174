/*
 * Builds the row's views once and places them by hand at each layout, so configure() only has to
 * swap the icon and the title.
 */
#include "me/tab/MyTableViewCell.h"

#include "base/Localized.h"
#include "ui/Screen.h"

#include <algorithm>

MyTableViewCell::MyTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , redLabel_(std::make_shared<ui::Label>())
{
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 6, 11});
    arrow->setImage(gfx::Image::named(wire("3.0-箭头.png")).value_or(gfx::Image()));
    setAccessoryView(arrow);
    textLabel()->setFont(gfx::Font::systemFont(ui::Screen::main().bounds().width() > 400 ? 15 : 14));
    textLabel()->setTextColor(ui::Color::rgb(35, 35, 35));
    redLabel_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    redLabel_->setCornerRadius(4);
    redLabel_->setClipsToBounds(true);
    // Stays hidden until a caller shows it through redLabel().
    redLabel_->setHidden(true);
    contentView()->addSubview(redLabel_);
}

void MyTableViewCell::configure(const MeEntryRow& row)
{
    imageView()->setImage(row.image);
    imageView()->setCornerRadius(3);
    imageView()->setClipsToBounds(true);
    textLabel()->setText(row.title);
    // A new title may need a taller line, so the frames are worked out again.
    setNeedsLayout();
}

void MyTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double h = bounds().height();
    // Centred on the row's height: in a row of 46 the icon's top is at 23 - 10 = 13.
    imageView()->setFrame({12, h / 2 - 10, 20, 20});
    // Scripts with taller lines (Tibetan) get the height their line needs.
    const double lineHeight = std::max(18.0, textLabel()->sizeThatFits({220, 0}).height);
    textLabel()->setFrame({46, h / 2 - lineHeight / 2, 220, lineHeight});
    // The dot's centre lies one point below the middle, at y 20 to 28 in a row of 46. Its x is
    // fixed and does not follow the title's width.
    redLabel_->setFrame({106, h / 2 + 1 - 4, 8, 8});
}
