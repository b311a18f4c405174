#pragma once

#include "gfx/Image.h"
#include "gfx/Painter.h"

namespace ui {

class View;

// Draws view trees: background, clip, the view's own drawing, subviews (with their transforms and
// alpha), border. Layout that is pending runs first. An intermediate surface is used only where alpha
// has to cover overlapping subviews. A background that opaque subviews cover in whole pixels (a list
// under its rows) is not filled.
class ViewRenderer {
public:
    // Draws `view` in its own bounds coordinates onto the painter's current transform.
    static void drawContent(View& view, gfx::Painter& painter);
    // Draws a subview in its superview's coordinates (its transform, alpha and hidden state apply).
    static void drawSubview(View& view, gfx::Painter& painter, double alpha = 1);
    // The view's bounds as an image at `scale` (0: the screen's).
    static gfx::Image image(View& view, double scale = 0);

private:
    static void drawContent(View& view, gfx::Painter& painter, double alpha);
};

} // namespace ui
