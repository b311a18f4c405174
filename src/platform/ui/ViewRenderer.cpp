#include "ui/ViewRenderer.h"

#include "gfx/BitmapCanvas.h"
#include "gfx/Path.h"
#include "ui/Screen.h"
#include "ui/View.h"

#include <cairo.h>

namespace ui {

namespace {

constexpr double kInkPastFrame = 20;

// Whether what `view` and its subviews draw can reach `area` (the superview's coordinates), `frame`
// being the view's frame there.
bool reaches(const View& view, const Rect& frame, const Rect& area)
{
    if (area.intersects(frame.insetBy(-kInkPastFrame, -kInkPastFrame)))
        return true;
    if (view.clipsToBounds() || view.subviews().empty())
        return false;
    // The area in the view's own coordinates; under a transform that cannot be undone (which the
    // painter ignores) the view is drawn.
    const gfx::AffineTransform toSuperview = view.transformToSuperview();
    if (toSuperview.a * toSuperview.d - toSuperview.b * toSuperview.c == 0)
        return true;
    const Rect inside = toSuperview.inverted().apply(area);
    for (const auto& child : view.subviews()) {
        if (child->isHidden() || child->alpha() <= 0)
            continue;
        if (reaches(*child, child->frame(), inside))
            return true;
    }
    return false;
}

} // namespace

void ViewRenderer::drawContent(View& view, gfx::Painter& painter)
{
    drawContent(view, painter, 1);
}

void ViewRenderer::drawContent(View& view, gfx::Painter& painter, double alpha)
{
    const Rect& bounds = view.bounds();
    double radius = view.cornerRadius();
    const Color& background = view.backgroundColor();
    painter.setAlpha(alpha);
    if (background.alpha > 0) {
        painter.setFillColor(background);
        if (radius > 0)
            painter.fillRoundedRect(bounds, radius);
        else
            painter.fillRect(bounds);
    }
    bool clips = view.clipsToBounds();
    if (clips) {
        painter.save();
        if (radius > 0)
            painter.clip(gfx::Path::roundedRect(bounds, radius));
        else
            painter.clipToRect(bounds);
    }
    view.drawRect(painter, bounds);
    const auto& subviews = view.subviews();
    // A frame that draws one part alone clips to it (a bar ticking): a subview is passed over when all
    // it and its own subviews draw lies wholly outside the clip. A view's drawing stays near its frame;
    // a little ink past the frame (a glyph, a border) still counts.
    const Rect visible = subviews.empty() ? Rect() : painter.clipBounds();
    for (size_t i = 0; i < subviews.size(); ++i) {
        View& child = *subviews[i];
        if (child.isHidden() || child.alpha() <= 0)
            continue;
        const Rect frame = child.frame();
        if (clips && !frame.intersects(bounds))
            continue;
        if (!reaches(child, frame, visible))
            continue;
        drawSubview(child, painter, alpha);
    }
    if (clips)
        painter.restore();
    if (view.borderWidth() > 0) {
        double w = view.borderWidth();
        painter.setAlpha(alpha);
        painter.setStrokeColor(view.borderColor());
        painter.setLineWidth(w);
        Rect inner = bounds.insetBy(w / 2, w / 2);
        if (radius > 0)
            painter.strokeRoundedRect(inner, std::max(0.0, radius - w / 2));
        else
            painter.strokeRect(inner);
    }
}

void ViewRenderer::drawSubview(View& view, gfx::Painter& painter, double alpha)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    painter.save();
    painter.concat(view.transformToSuperview());
    double own = view.alpha();
    if (own < 1 && !view.subviews().empty()) {
        // Overlapping subviews fade as one picture.
        cairo_t* cr = painter.cairo();
        cairo_push_group(cr);
        drawContent(view, painter, 1);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, own * alpha);
    } else {
        drawContent(view, painter, alpha * own);
    }
    painter.restore();
}

gfx::Image ViewRenderer::image(View& view, double scale)
{
    view.layoutIfNeeded();
    Size size = view.bounds().size;
    if (size.isEmpty())
        return {};
    gfx::BitmapCanvas canvas(size, scale > 0 ? scale : Screen::main().scale());
    canvas.painter().translate(-view.bounds().x(), -view.bounds().y());
    drawContent(view, canvas.painter());
    return canvas.image();
}

} // namespace ui
