/*
 * Lays out a visitor row: ringed head, name, grade, message and time. The table's factory goes
 * through make, which constructs the cell and then adds its subviews; the texts are left for
 * later.
 */
#include "social/public/RecentlyVisitTableCell.h"

#include "uikit/controls/RingedHead.h"

#include "gfx/Font.h"
#include "ui/Screen.h"

RecentlyVisitTableCell::RecentlyVisitTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<RecentlyVisitTableCell> RecentlyVisitTableCell::make(const std::string& reuseIdentifier)
{
    // The constructor adds no subviews, so a cell made without this function has null labels until
    // initSubviews runs. Call that once per cell, since a second call would add another set.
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
    RingedHead ringed = RingedHead::addTo(*this, ui::Color::rgb(227, 227, 227));
    headBg_ = ringed.ring;
    head_ = ringed.head;

    // The name starts with no width, so it must be sized once its text is known.
    name_ = std::make_shared<ui::Label>(ui::Rect{75, 15, 0, 16});
    name_->setFont(gfx::Font::systemFont(15));
    name_->setTextColor(ui::Color::rgb(0, 0, 0));
    addSubview(name_);

    gradeLabel_ = std::make_shared<TRMGradeLabel>();
    addSubview(gradeLabel_);

    // Ends at width - 10, the same right edge as the time label's.
    msgLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 42, width - 85, 14});
    msgLabel_->setFont(gfx::Font::systemFont(13));
    msgLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    addSubview(msgLabel_);

    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 100, 16, 90, 12});
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    addSubview(timeLabel_);
}
