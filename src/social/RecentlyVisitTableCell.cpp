#include "social/public/RecentlyVisitTableCell.h"

#include "gfx/Font.h"
#include "ui/Screen.h"

RecentlyVisitTableCell::RecentlyVisitTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<RecentlyVisitTableCell> RecentlyVisitTableCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<RecentlyVisitTableCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void RecentlyVisitTableCell::registerIn(ui::TableView& table)
{
    table.registerCell(kReuseIdentifier, [](const std::string& id) { return make(id); });
}

void RecentlyVisitTableCell::initSubviews()
{
    const double width = ui::Screen::main().bounds().width();
    headBg_ = std::make_shared<ui::ImageView>();
    headBg_->setFrame({7, 6, 54, 54});
    headBg_->setBackgroundColor(ui::Color::white(1));
    headBg_->setCornerRadius(27);
    headBg_->setBorderWidth(1);
    headBg_->setBorderColor(ui::Color::rgb(227, 227, 227));
    headBg_->setClipsToBounds(true);
    addSubview(headBg_);

    head_ = ui::Button::make();
    head_->setFrame({0, 0, 50, 50});
    head_->setCenter(headBg_->center());
    head_->setCornerRadius(25);
    head_->setClipsToBounds(true);
    addSubview(head_);

    name_ = std::make_shared<ui::Label>(ui::Rect{75, 15, 0, 16});
    name_->setFont(gfx::Font::systemFont(15));
    name_->setTextColor(ui::Color::rgb(0, 0, 0));
    addSubview(name_);

    gradeLabel_ = std::make_shared<TRMGradeLabel>();
    addSubview(gradeLabel_);

    msgLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 42, width - 85, 14});
    msgLabel_->setFont(gfx::Font::systemFont(13));
    msgLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    addSubview(msgLabel_);

    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 100, 16, 90, 12});
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    addSubview(timeLabel_);
}
