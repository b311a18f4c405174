/*
 * Shows one history entry as a title with its time at the right. configure only replaces the two
 * texts; layoutSubviews places both labels over the row's full height from the bounds alone, so
 * neither depends on the other having run.
 */
#include "posts/public/PVHistoryViewCell.h"

#include "base/JsonValue.h"
#include "core/util/TimeUtil.h"

PVHistoryViewCell::PVHistoryViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    tipsLabel_ = std::make_shared<ui::Label>();
    tipsLabel_->accessibilityIdentifier = "history-row-title";
    tipsLabel_->setFont(gfx::Font::systemFont(15));
    tipsLabel_->setTextColor(gfx::Color::rgb(50, 50, 50));
    contentView()->addSubview(tipsLabel_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(gfx::Font::systemFont(12));
    timeLabel_->setTextColor(gfx::Color::rgb(170, 170, 170));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    contentView()->addSubview(timeLabel_);
}

void PVHistoryViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    constexpr double kTimeWidth = 90;
    timeLabel_->setFrame({width - 15 - kTimeWidth, 0, kTimeWidth, height});
    // Ends 10 points before the time. At a width of 375 the title spans 15 to 260 and the time 270
    // to 360.
    tipsLabel_->setFrame({15, 0, width - 15 - kTimeWidth - 10 - 15, height});
}

void PVHistoryViewCell::configure(const base::Json& entry)
{
    tipsLabel_->setText(base::stringValue(entry, "title"));
    const base::Json* time = base::find(entry, "time");
    // An entry without a time sets an empty text, which also clears what a reused row showed
    // before.
    timeLabel_->setText(time ? TimeUtil::getFriendlySimpleTime(*time) : "");
}
