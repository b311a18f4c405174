#include "social/public/RecentlyVisitTableCell.h"

#include "uikit/controls/RingedHead.h"

#include "ui/Screen.h"

RecentlyVisitTableCell::RecentlyVisitTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : MemberRowCell(style, std::move(reuseIdentifier))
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
    // The name is as wide as the list makes it, the grade after it.
    addMemberRow(ui::Color::rgb(227, 227, 227), 0, width - 85);

    gradeLabel_ = std::make_shared<TRMGradeLabel>();
    addSubview(gradeLabel_);

    timeLabel_ = MemberRow::addTime(*this, width - 10);
}
