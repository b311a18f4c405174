/*
 * Builds a table cell that serves as a section header, with an icon, a title and a button at the
 * right. Frames are fixed once from the main screen's width, while the title text, the picture and
 * the button's caption and action are left to the caller.
 */
#include "channeladmin/public/PindaoFansSectionCell.h"

#include "gfx/Font.h"
#include "ui/Screen.h"

PindaoFansSectionCell::PindaoFansSectionCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<PindaoFansSectionCell> PindaoFansSectionCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<PindaoFansSectionCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // The constructor makes no subviews, so a cell must pass through here before its label, icon
    // or button is used.
    cell->initSubviews();
    return cell;
}

void PindaoFansSectionCell::registerIn(ui::TableView& table)
{
    table.registerCell(kReuseIdentifier, [](const std::string& id) { return make(id); });
}

void PindaoFansSectionCell::initSubviews()
{
    const double width = ui::Screen::main().bounds().width();
    ui::TableViewCell::setFrame({0, 0, width, kHeight});
    setBackgroundColor(ui::Color::white(1));

    iconView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 10, 20, 20});
    contentView()->addSubview(iconView_);

    // As high as the row, the title centred on it: room for taller letters (Tibetan's).
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{40, 0, width - 40 - 84, kHeight});
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    contentView()->addSubview(titleLabel_);

    // On a 375 screen the title ends at 291, where the button begins, and the button ends at 363.
    // The button and the icon share the centre line y = 20.
    moreBtn_ = ui::Button::make(ui::ButtonType::Custom, ui::Rect{width - 84, 5, 72, 30});
    moreBtn_->titleLabel()->setFont(gfx::Font::systemFont(13));
    moreBtn_->setTitleColor(ui::Color::rgb(152, 153, 154));
    contentView()->addSubview(moreBtn_);
}
