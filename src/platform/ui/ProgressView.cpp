/*
 * Clamps the progress and draws the filled part over the track.
 */
#include "ui/ProgressView.h"

#include <algorithm>

namespace ui {

ProgressView::ProgressView(ProgressViewStyle style, Rect frame)
    : View(frame)
    , style_(style)
{
    // Runs after the member initializers, so it replaces the default grey track.
    if (style == ProgressViewStyle::Bar)
        trackTintColor = Color::clear();
}

// The animation flag is ignored: the new value shows at the next redraw.
void ProgressView::setProgress(double progress, bool)
{
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress_ == progress)
        return;
    progress_ = progress;
    setNeedsDisplay();
}

Size ProgressView::sizeThatFits(Size size) const
{
    // Without a proposed width the current one is kept.
    return {size.width > 0 ? size.width : bounds().width(), kHeight};
}

void ProgressView::drawRect(gfx::Painter& painter, const Rect& rect)
{
    painter.setFillColor(trackTintColor);
    painter.fillRect(rect);
    painter.setFillColor(progressTintColor);
    painter.fillRect({rect.x(), rect.y(), rect.width() * progress_, rect.height()});
}

} // namespace ui
