/*
 * Shades the area around a square scanning window and runs a picture down through it in a loop.
 * make() constructs the view and then build() adds the window, the sweep picture, the corners and
 * the caption before starting the first cycle. scanAnimate keeps itself going through the timer in
 * phase_. It and drawRect both take their measures from rimView_, so build() has to run before
 * either.
 */
#include "uikit/controls/BoxView.h"

#include "core/util/QLLocalizable.h"
#include "ui/Screen.h"
#include "uikit/support/UIKitExtension.h"

#include <algorithm>
#include <cmath>

namespace {

// The caption's gap under the window, its one line's height and its margins once it wraps.
constexpr double kHintGap = 15;
constexpr double kHintHeight = 14;
constexpr double kHintMargin = 15;

} // namespace

std::shared_ptr<BoxView> BoxView::make(ui::Rect frame)
{
    auto box = std::make_shared<BoxView>(frame);
    box->build();
    return box;
}

BoxView::BoxView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
}

void BoxView::build()
{
    const ui::Rect box = frame();
    // The window's side comes from the screen, its position from the overlay: at 320 by 480 on a
    // screen 320 wide, the side is 220 and the origin (50, 130).
    const double side = ui::Screen::main().size().width - 100;
    rimView_ = std::make_shared<ui::View>(
        ui::Rect{(box.width() - side) / 2, (box.height() - side) / 2, side, side});
    // The sweep picture rests directly above the window between cycles; clipping hides it there
    // and shows only the part that has slid in.
    rimView_->setClipsToBounds(true);
    addSubview(rimView_);

    sweepView_ = extension::imageViewWithFrame({0, -side, side, side}, "scan_Animate.png", 0);
    rimView_->addSubview(sweepView_);
    // Each corner picture is 15 points square, so an offset of side - 14 reaches one point past
    // the edge, where the window's clipping cuts it. They are added after the sweep picture and so
    // lie over it.
    const struct {
        const char* image;
        ui::Point at;
    } corners[] = {{"Common_Boox_1.png", {-1, -1}}, {"Common_Boox_2.png", {side - 14, 0}},
        {"Common_Boox_3.png", {-1, side - 14}}, {"Common_Boox_4.png", {side - 14, side - 14}}};
    for (const auto& corner : corners)
        rimView_->addSubview(
            extension::imageViewWithFrame({corner.at.x, corner.at.y, 15, 15}, corner.image, 0));

    const double hintTop = rimView_->frame().maxY() + kHintGap;
    hint_ = std::make_shared<ui::Label>(ui::Rect{0, hintTop, box.width(), kHintHeight});
    hint_->setText(QLLocalizable::localizedString("将二维码放入框内，即可自动扫描"));
    hint_->setFont(gfx::Font::systemFont(12));
    hint_->setTextColor(ui::Color::white(1));
    hint_->setTextAlignment(gfx::TextAlignment::Center);
    // Taller letters (Tibetan's) or a caption longer than the line take the height they need, wrapping
    // within the screen's margins, from the same top.
    if (const auto drawn = hint_->drawnText(); drawn && drawn->cut) {
        hint_->setNumberOfLines(0);
        const double width = std::max(0.0, box.width() - 2 * kHintMargin);
        const double height = std::ceil(hint_->sizeThatFits({width, 0}).height);
        // The height stops at the overlay's bottom edge: with the window above, the caption starts
        // at 350 + 15 = 365 and can take at most 480 - 365 = 115 points.
        hint_->setFrame(
            {kHintMargin, hintTop, width, std::min(height, std::max(0.0, box.height() - hintTop))});
    }
    addSubview(hint_);

    scanAnimate(sweepView_);
}

void BoxView::scanAnimate(const std::shared_ptr<ui::ImageView>& sweep)
{
    // A picture that is gone ends the loop here, since nothing further is scheduled.
    if (!sweep)
        return;
    ++cycles_;
    const double side = rimView_->bounds().width();
    sweep->setFrame({0, -side, side, side});
    ui::View::animate(kSweepDuration, 0, ui::View::CurveEaseInOut, [&] {
        sweep->setFrame({0, 0, side, side});
        // Brings back the opacity that the previous cycle's fade lowered to 0.1.
        sweep->setAlpha(1);
    });
    // The phases run on the loop's clock; the overlay owns the timer, so none outlives it.
    std::weak_ptr<ui::ImageView> weakSweep = sweep;
    phase_ = base::RunLoop::main().schedule(kSweepDuration, false, [this, weakSweep] {
        auto sweep = weakSweep.lock();
        if (!sweep)
            return;
        ui::View::animate(kFadeDuration, [&] { sweep->setAlpha(0.1); });
        // The next cycle waits for the fade to end, so one takes 1.25 + 0.35 = 1.6 seconds.
        phase_ = base::RunLoop::main().schedule(
            kFadeDuration, false, [this, weakSweep] { scanAnimate(weakSweep.lock()); });
    });
}

void BoxView::drawRect(gfx::Painter& painter, const ui::Rect& rect)
{
    ui::View::drawRect(painter, rect);
    const double w = bounds().width(), h = bounds().height();
    const ui::Rect window = rimView_->frame();
    const double x = window.minX(), y = window.minY(), s = window.width();
    // Four rectangles cover everything but the window: at 320 by 480 they are 320 by 130 above and
    // below, and 50 by 220 at each side. Clipping to them lets one fill of the whole bounds leave
    // the window clear.
    gfx::Path bands;
    bands.addRect({0, 0, w, y});
    bands.addRect({0, y, x, s});
    bands.addRect({0, y + s, w, h - y - s});
    bands.addRect({x + s, y, w - x - s, s});
    painter.save();
    painter.clip(bands);
    painter.setFillColor(gfx::Color::black().withAlpha(0.5));
    painter.fillRect(bounds());
    painter.setStrokeColor({0.8, 0.8, 0.8, 0.5});
    painter.setLineWidth(3);
    painter.setLineCap(gfx::LineCap::Round);
    // The clip still applies, so only the part of the line outside the window is drawn.
    painter.strokeRect(window);
    painter.restore();
}
