/*
 * Draws a ring of fading spokes and turns it by moving the brightest one a step per timer tick.
 * Starting and stopping set animating_, while turnWhileInWindow() decides whether the timer runs,
 * which needs both animation and a window. The view can therefore leave and re-enter a window
 * without losing its animating state.
 */
#include "ui/ActivityIndicatorView.h"

#include "gfx/Path.h"

#include <cmath>
#include <numbers>

namespace ui {

namespace {

double sideOf(ActivityIndicatorViewStyle style)
{
    return style == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}

} // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect(0, 0, sideOf(style), sideOf(style)))
{
    setStyle(style);
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style)
{
    style_ = style;
    // Replaces whatever color was set before, so a custom color has to be set after the style.
    color = style == ActivityIndicatorViewStyle::Gray ? Color::rgb(128, 128, 128) : Color::white(1);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    if (!isAnimating())
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    if (animating_)
        return;
    animating_ = true;
    setHidden(false);
    turnWhileInWindow();
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    timer_.invalidate();
    if (hidesWhenStopped_)
        setHidden(true);
}

void ActivityIndicatorView::didMoveToWindow()
{
    View::didMoveToWindow();
    turnWhileInWindow();
}

void ActivityIndicatorView::turnWhileInWindow()
{
    // Out of the window nobody sees it turn (a list's header on a tab not shown): its clock waits.
    if (!animating_ || !window()) {
        timer_.invalidate();
        return;
    }
    // A running timer is kept, so moving between windows neither restarts the tick nor adds a
    // second one.
    if (timer_.isValid())
        return;
    // kSpokes steps of 1/kSpokes second make one full turn per second.
    timer_ = base::RunLoop::main().schedule(1.0 / kSpokes, true, [this] {
        phase_ = (phase_ + 1) % kSpokes;
        setNeedsDisplay();
    });
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    return {sideOf(style_), sideOf(style_)};
}

void ActivityIndicatorView::drawRect(gfx::Painter& painter, const Rect& rect)
{
    double radius = std::min(rect.width(), rect.height()) / 2;
    Point c{rect.midX(), rect.midY()};
    painter.setLineWidth(radius / 5);
    painter.setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
        double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        // Spokes fade behind the brightest one.
        int behind = (phase_ - i + kSpokes) % kSpokes;
        Color spoke = color;
        // Alpha falls evenly from full at the brightest spoke to 30% at the last. With phase_ 0,
        // spoke 0 has `behind` 0 and factor 1.0; spoke 1 has kSpokes - 1 and factor 0.3.
        spoke.alpha *= 1.0 - 0.7 * behind / (kSpokes - 1);
        painter.setStrokeColor(spoke);
        gfx::Path path;
        path.moveTo({c.x + std::cos(angle) * radius * 0.5, c.y + std::sin(angle) * radius * 0.5});
        path.lineTo({c.x + std::cos(angle) * radius * 0.9, c.y + std::sin(angle) * radius * 0.9});
        painter.strokePath(path);
    }
}

} // namespace ui
