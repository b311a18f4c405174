/*
 * Strokes a fixed line from y 5 to 35, whatever the view's height.
 */
#include "uikit/controls/LineView.h"

#include "gfx/Path.h"

void LineView::drawRect(gfx::Painter& painter, const ui::Rect&)
{
    gfx::Path line;
    line.moveTo({0, 5});
    line.lineTo({0, 35});
    painter.setStrokeColor(ui::Color::rgb(232, 232, 232));
    painter.setLineWidth(1);
    painter.strokePath(line);
}
