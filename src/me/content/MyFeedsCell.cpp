/*
 * Fills a feed row whose head, name and message line come from the shared member row; only the
 * time label is kept by this class. make() constructs the cell and then adds the views, and
 * registerIn() has the table create its cells that way too.
 */
#include "me/public/MyFeedsCell.h"

#include "uikit/controls/RingedHead.h"

#include "models/posts/HNPDynamicCellModel.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

// Leaves the cell without its time label, which fill() dereferences, so cells should come from
// make().
MyFeedsCell::MyFeedsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : MemberRowCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<MyFeedsCell> MyFeedsCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<MyFeedsCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void MyFeedsCell::registerIn(ui::TableView& table)
{
    table.registerCell(kReuseIdentifier, [](const std::string& id) { return make(id); });
}

void MyFeedsCell::initSubviews()
{
    // The frames follow the screen, not the cell: the row is made before the table sizes it.
    const double width = ui::Screen::main().bounds().width();
    // Has to come before fill(), which writes to the name, message and head views.
    addMemberRow(ui::Color::rgb(227, 227, 227), 150, width - 85);
    timeLabel_ = MemberRow::addTime(*this, width - 10);
}

void MyFeedsCell::fill(const HNPDynamicCellModel& record)
{
    name()->setText(record.user_name);
    msgLabel()->setText(record.title);
    MemberRow::showTime(*timeLabel_, TimeUtil::getFriendlySimpleTime(record.save_time));
    // Red within 24 hours, grey otherwise. Both are set, since a reused cell keeps its last
    // colour.
    timeLabel_->setTextColor(
        TimeUtil::is24Inner(record.save_time) ? ui::Color::rgb(255, 0, 0) : ui::Color::rgb(85, 85, 85));
    kits::setBackgroundImage(*head(), ApiUrl::getImageUrlStrFromID(record.tx_id, 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
}
