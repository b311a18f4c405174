/*
 * Draws a flat progress bar as two rectangles, the filled one over the empty one, and can fade
 * itself out when full.
 */
#include "uikit/pictures/MZProgressView.h"

#include <algorithm>

MZProgressView::MZProgressView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
}

void MZProgressView::setProgress(float progress)
{
    // NaN reads as empty.
    progress_ = progress > 0 ? std::min(progress, 1.0f) : 0.0f;
    // progress_ stays at 1 during the fade, so the bar disappears full; the timer then empties it.
    if (automaticHidden && progress_ == 1.0f)
        hiddenAnimated();
    setNeedsDisplay();
}

void MZProgressView::setWebViewProgress(float progress)
{
    webViewProgress_ = progress;
    // A lower value is remembered but not drawn: after 0.6, a report of 0.3 leaves the bar at 0.6.
    if (progress > progress_)
        setProgress(progress);
}

void MZProgressView::hiddenAnimated()
{
    setAlpha(1);
    ui::View::animate(kFadeDuration, [this] { setAlpha(0); });
    // The fade's end on the loop's clock; the bar's own timer, so it never outlives the bar.
    fade_ = base::RunLoop::main().schedule(kFadeDuration, false, [this] {
        progress_ = 0;
        setAlpha(1);
        setNeedsDisplay();
    });
}

void MZProgressView::drawRect(gfx::Painter& painter, const ui::Rect&)
{
    const ui::Rect box = bounds();
    painter.setFillColor(emptyColor);
    painter.fillRect(box);
    painter.setFillColor(innerColor);
    // A bar 200 wide at 0.25 is filled for 50.
    painter.fillRect({box.minX(), box.minY(), std::max(0.0, box.width() * progress_), box.height()});
}
