#pragma once

#include "ui/View.h"

// A 30-point light grey vertical separator on the view's left edge.
class LineView : public ui::View {
public:
    using ui::View::View;

    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;
};
