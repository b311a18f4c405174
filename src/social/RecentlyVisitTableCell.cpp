#include "social/public/RecentlyVisitTableCell.h"

#include "gfx/Font.h"
#include "ui/Screen.h"

RecentlyVisitTableCell::RecentlyVisitTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().size().width;
    head_ = ui::Button::make(ui::ButtonType::Custom, {15, 12.5, 45, 45});
    head_->setCornerRadius(22.5);
    head_->setClipsToBounds(true);
    head_->setUserInteractionEnabled(false);
    name_ = std::make_shared<ui::Label>(ui::Rect{70, 14, width - 170, 20});
    name_->setFont(gfx::Font::systemFont(15));
    name_->setTextColor(ui::Color::rgb(50, 50, 50));
    msgLabel_ = std::make_shared<ui::Label>(ui::Rect{70, 38, width - 85, 18});
    msgLabel_->setFont(gfx::Font::systemFont(13));
    msgLabel_->setTextColor(ui::Color::rgb(150, 150, 150));
    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 100, 14, 85, 18});
    timeLabel_->setFont(gfx::Font::systemFont(12));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    for (const auto& view :
        {std::static_pointer_cast<ui::View>(head_), std::static_pointer_cast<ui::View>(name_),
            std::static_pointer_cast<ui::View>(msgLabel_), std::static_pointer_cast<ui::View>(timeLabel_)})
        contentView()->addSubview(view);
}

std::shared_ptr<RecentlyVisitTableCell> RecentlyVisitTableCell::make(const std::string& reuseIdentifier)
{
    return std::make_shared<RecentlyVisitTableCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
}

void RecentlyVisitTableCell::registerIn(ui::TableView& table)
{
    table.registerClass<RecentlyVisitTableCell>(kReuseIdentifier);
}
