/*
 * Strokes an arc for the playback progress. setValue brings the number into range, renews the
 * spoken percentage and asks for a redraw, and drawRect works out the arc from the stored value.
 */
#include "audio/recording/PlayProgressBar.h"

#include "gfx/Painter.h"
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

PlayProgressBar::PlayProgressBar(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(gfx::Color::white(1));
    setValue(0);
}

void PlayProgressBar::setValue(double value)
{
    // NaN and both infinities become 0, while 1.7 becomes 1. The 1e-9 below absorbs rounding: 0.1
    // + 0.7 is stored just under 0.8 and still reads "80%".
    value_ = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    // Screen readers hear the progress in tenths; the steps also give scripts a stable state to wait for.
    accessibilityLabel = std::to_string(static_cast<int>(std::floor(value_ * 10 + 1e-9)) * 10) + "%";
    setNeedsDisplay();
}

void PlayProgressBar::drawRect(gfx::Painter& painter, const ui::Rect& rect)
{
    ui::View::drawRect(painter, rect);
    if (value_ <= 0 || lineWidth <= 0)
        return;
    const ui::Rect box = bounds();
    constexpr double kTop = 1.5 * std::numbers::pi;
    gfx::Path arc;
    // A value of 0.25 sweeps from 1.5 pi to 2 pi, the top to three o'clock.
    arc.addArc(
        {box.midX(), box.midY()}, box.size.width / 2, kTop, kTop + 2 * std::numbers::pi * value_, true);
    painter.save();
    painter.setLineWidth(lineWidth);
    painter.setStrokeColor(strokeColor);
    painter.strokePath(arc);
    painter.restore();
}
