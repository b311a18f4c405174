/*
 * Builds and fills a feed row: a ringed head picture, a name, a message line and a time. A cell
 * comes from make(), which constructs it and then adds its subviews; registerIn() gives the table
 * that same path. fill() can then run again and again on a reused cell, since it replaces the
 * texts, the time's colour and the picture.
 */
#include "me/public/MyFeedsCell.h"

#include "uikit/controls/RingedHead.h"

#include "models/HNPDynamicCellModel.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

// Creates no subviews. fill() needs initSubviews() to have run once before it, which make() sees
// to.
MyFeedsCell::MyFeedsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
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
    RingedHead ringed = RingedHead::addTo(*this, ui::Color::rgb(227, 227, 227));
    headBg_ = ringed.ring;
    head_ = ringed.head;

    name_ = std::make_shared<ui::Label>(ui::Rect{75, 15, 150, 16});
    name_->setFont(gfx::Font::systemFont(15));
    name_->setTextColor(ui::Color::rgb(0, 0, 0));
    addSubview(name_);

    // The text starts at 75 and ends 10 points before the screen's right edge: at a width of 375
    // it is 290 wide and ends at 365. The time label below ends at the same place, 275 + 90.
    msgLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 42, width - 85, 14});
    msgLabel_->setFont(gfx::Font::systemFont(13));
    msgLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    addSubview(msgLabel_);

    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 100, 16, 90, 12});
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    addSubview(timeLabel_);
}

void MyFeedsCell::fill(const HNPDynamicCellModel& record)
{
    name_->setText(record.user_name);
    msgLabel_->setText(record.title);
    timeLabel_->setText(TimeUtil::getFriendlySimpleTime(record.save_time));
    // Both cases set a colour, because a reused cell still has the one of its last record.
    timeLabel_->setTextColor(
        TimeUtil::is24Inner(record.save_time) ? ui::Color::rgb(255, 0, 0) : ui::Color::rgb(85, 85, 85));
    kits::setBackgroundImage(*head_, ApiUrl::getImageUrlStrFromID(record.tx_id, 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
}
