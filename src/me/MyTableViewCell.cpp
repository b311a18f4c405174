/*
 * Places an icon and a caption side by side. The constructor creates both views once, and
 * layoutSubviews() sets their frames again from the content view's current bounds.
 */
#include "me/MyTableViewCell.h"

MyTableViewCell::MyTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , image_(std::make_shared<ui::ImageView>())
    , title_(std::make_shared<ui::Label>())
{
    title_->setFont(gfx::Font::systemFont(15));
    title_->setTextColor(ui::Color::rgb(50, 50, 50));
    contentView()->addSubview(image_);
    contentView()->addSubview(title_);
}

void MyTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    auto bounds = contentView()->bounds();
    // Centres the icon: in a row 50 high, (50 - 22) / 2 = 14.
    double iconY = (bounds.size.height - kIconSize) / 2;
    image_->setFrame({15, iconY, kIconSize, kIconSize});
    double titleX = 15 + kIconSize + 12;
    // The caption starts at 15 + 22 + 12 = 49. At a width of 320 it gets 256; a very narrow cell
    // gets 0, not a negative width.
    title_->setFrame({titleX, 0, std::max(0.0, bounds.size.width - titleX - 15), bounds.size.height});
}
