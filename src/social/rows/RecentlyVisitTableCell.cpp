/*
 * Builds a visitor row and fills it from a VisitorRow. make() constructs the cell and then adds
 * its views at positions taken from the screen width; configure writes the content and measures
 * the name and grade again, since the badge's place depends on both.
 */
#include "social/public/RecentlyVisitTableCell.h"

#include "uikit/controls/RingedHead.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

RecentlyVisitTableCell::RecentlyVisitTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : MemberRowCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<RecentlyVisitTableCell> RecentlyVisitTableCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<RecentlyVisitTableCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // The constructor adds no views, so a cell that skips this step has null grade and time
    // labels, which configure dereferences.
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

void RecentlyVisitTableCell::configure(const VisitorRow& row)
{
    auto& name = *this->name();
    name.setText(row.name);
    // Only the fitted width is kept; the next line fixes the origin and the height.
    name.sizeToFit();
    name.setFrame({75, 15, name.frame().width(), 16});
    gradeLabel_->setGrade(row.grade);
    gradeLabel_->setHidden(!row.showsGrade);
    // Has to follow setGrade, because the fitted size is what places the badge below.
    gradeLabel_->sizeToFit();
    const ui::Rect placed = name.frame();
    const ui::Size grade = gradeLabel_->frame().size;
    // A name 60 wide ends at 135, so the badge starts at 140; the name's middle is 15 + 8 = 23, so
    // a badge 12 high has its top at 17.
    gradeLabel_->setFrame({placed.maxX() + 5, placed.midY() - grade.height / 2, grade.width, grade.height});
    msgLabel()->setText(row.title);
    MemberRow::showTime(*timeLabel_, TimeUtil::getFriendlySimpleTime(row.time));
    timeLabel_->setTextColor(
        TimeUtil::is24Inner(row.time) ? ui::Color::rgb(255, 0, 0) : ui::Color::rgb(85, 85, 85));
    kits::setBackgroundImage(*head(), ApiUrl::getImageUrlStrFromID(row.txId, 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
}
