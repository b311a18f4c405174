/*
 * Draws one step of the timeline: a dot on a vertical line, a halo behind it, and the step's
 * title, second line and time. The pulse starts once in the constructor, so configure only shows,
 * hides or tints the halo. configure passes the step to setTimeLineM, which sets texts and colours
 * and asks for a layout; layoutSubviews then places the parts around the dot.
 */
#include "wallet/withdraw/TRMTimeLineCell.h"

#include "gfx/TextMeasure.h"

namespace {

const ui::Color kTimelineGreen = ui::Color::rgb(0, 255, 0);
const ui::Color kTimelineRed = ui::Color::rgb(255, 0, 0);

} // namespace

TRMTimeLineCell::TRMTimeLineCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    auto content = contentView();
    topHalfView_ = std::make_shared<ui::View>();
    topHalfView_->setBackgroundColor(kTimelineGreen);
    bottomHalfView_ = std::make_shared<ui::View>();
    bottomHalfView_->setBackgroundColor(kTimelineGreen);
    shadowView_ = std::make_shared<ui::View>();
    spotView_ = std::make_shared<ui::View>();
    spotView_->setBackgroundColor(kTimelineGreen);
    processLabel_ = std::make_shared<ui::Label>();
    processLabel_->accessibilityIdentifier = "withdrawal-step";
    processLabel_->setNumberOfLines(0);
    processLabel_->setFont(gfx::Font::systemFont(14));
    desLabel_ = std::make_shared<ui::Label>();
    desLabel_->accessibilityIdentifier = "withdrawal-step-detail";
    desLabel_->setNumberOfLines(1);
    desLabel_->setTextColor(kTimelineRed);
    desLabel_->setFont(gfx::Font::systemFont(12));
    dateLabel_ = std::make_shared<ui::Label>();
    dateLabel_->setTextAlignment(gfx::TextAlignment::Right);
    dateLabel_->setFont(gfx::Font::systemFont(14));
    // The order is the drawing order: the halo covers the line, and the dot lies on top of the
    // halo.
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             topHalfView_, bottomHalfView_, shadowView_, spotView_, processLabel_, desLabel_, dateLabel_})
        content->addSubview(view);
    startAnimation();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

void TRMTimeLineCell::startAnimation()
{
    // An endless pulse of the halo, shown or not, for the cell's life.
    ++pulses_;
    // The animation never ends, so its blocks hold the halo weakly; a strong pointer in them could
    // keep the view alive after its cell.
    std::weak_ptr<ui::View> halo = shadowView_;
    // The first half grows the halo to 1.15, from 18 to 20.7 points, and the second brings it
    // back, so each round starts where the last one ended.
    ui::View::animateKeyframes(kPulseDuration, 0, ui::View::Repeat | ui::View::CurveLinear, [halo] {
        ui::View::addKeyframe(0, 0.5, [halo] {
            if (auto view = halo.lock())
                view->setTransform(ui::AffineTransform::scaling(1.15, 1.15));
        });
        ui::View::addKeyframe(0.5, 0.5, [halo] {
            if (auto view = halo.lock())
                view->setTransform(ui::AffineTransform::identity());
        });
    });
}

void TRMTimeLineCell::configure(const TimeLineRow& row)
{
    setTimeLineM(row.step);
    topHalfView_->setHidden(row.first);
    bottomHalfView_->setHidden(row.last);
    // This tests whether there is an answer at all, not whether it is true; with none, the halo
    // keeps its present visibility.
    if (row.halo)
        shadowView_->setHidden(!*row.halo);
    shadowView_->setBackgroundColor(
        row.refused ? ui::Color::rgb(255, 102, 51) : ui::Color::rgb(178, 227, 178));
}

void TRMTimeLineCell::setTimeLineM(const TRMTimeLineModel& step)
{
    timeLineM_ = step;
    processLabel_->setText(step.title);
    desLabel_->setText(step.reason);
    dateLabel_->setText(step.time);
    // Status 0 greys both dot and title, while 1 and 2 share the black title and differ in the
    // dot.
    switch (step.status) {
    case 0:
        spotView_->setBackgroundColor(ui::Color::rgb(201, 201, 201));
        processLabel_->setTextColor(ui::Color::rgb(120, 120, 120));
        break;
    case 1:
        spotView_->setBackgroundColor(kTimelineGreen);
        processLabel_->setTextColor(ui::Color::black());
        break;
    case 2:
        spotView_->setBackgroundColor(kTimelineRed);
        processLabel_->setTextColor(ui::Color::black());
        break;
    default:
        break;
    }
    // The cashier's step uses the second line for two things: with status 1 the order number
    // replaces the reason set above, in smaller black type, and with 0 or 2 it is the reason in
    // red.
    if (step.title == TRMTimeLineModel::kCashierTitle) {
        if (step.status == 1) {
            desLabel_->setText(step.order_sn);
            desLabel_->setTextColor(ui::Color::black());
            desLabel_->setFont(gfx::Font::systemFont(10));
        } else if (step.status == 0 || step.status == 2) {
            desLabel_->setText(step.reason);
            desLabel_->setTextColor(kTimelineRed);
            desLabel_->setFont(gfx::Font::systemFont(12));
        }
    } else {
        // A reused cell may still have the order number's black 10-point style, so it is set back
        // here.
        desLabel_->setTextColor(kTimelineRed);
        desLabel_->setFont(gfx::Font::systemFont(12));
    }
    setNeedsLayout();
}

// The width comes from a sample, not the actual time, so that times of the same form start at the
// same x whatever their digits. A month begins with 0 or 1, so a leading 2 means the year is there
// and the longer sample applies; an empty time takes the short one.
double TRMTimeLineCell::timeSampleWidth(const std::string& time)
{
    const char* sample = !time.empty() && time[0] == '2' ? "2016-02-19 12:00" : "02-19 12:00";
    return gfx::measureText(sample, gfx::Font::systemFont(14), {0, 0}).width;
}

void TRMTimeLineCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double H = contentView()->bounds().height();
    const double W = contentView()->bounds().width();
    // In a row 50 high the dot spans 20 to 30, and the other parts are placed from it.
    const ui::Rect spot{30, H / 2 - 5, 10, 10};
    spotView_->setFrame(spot);
    spotView_->setCornerRadius(5);
    spotView_->setClipsToBounds(true);
    // The frame is set untransformed; the pulse scales it about its centre.
    const ui::AffineTransform pulse = shadowView_->transform();
    shadowView_->setTransform(ui::AffineTransform::identity());
    shadowView_->setFrame({spot.midX() - 9, spot.midY() - 9, 18, 18});
    shadowView_->setTransform(pulse);
    shadowView_->setCornerRadius(9);
    shadowView_->setClipsToBounds(true);
    // At height 50 each half is 20 long, from 0 to 20 and from 30 to 50. The halves reach the
    // cell's edges, so the lines of neighbouring rows meet.
    const double half = (H - 10) / 2;
    topHalfView_->setFrame({spot.midX() - 1, 0, 2, half});
    bottomHalfView_->setFrame({spot.midX() - 1, spot.maxY(), 2, half});
    processLabel_->setFrame({spot.maxX() + 15, spot.minY(), 0, 0});
    processLabel_->sizeToFit();
    // The 55 matches the title's left edge, 40 + 15. The title is fitted first because this line
    // hangs 10 points below it.
    desLabel_->setFrame({55, processLabel_->frame().maxY() + 10, 0, 0});
    desLabel_->sizeToFit();
    dateLabel_->setFrame({W - 30 - timeSampleWidth(timeLineM_.time), spot.minY(), 0, 0});
    dateLabel_->sizeToFit();
}
