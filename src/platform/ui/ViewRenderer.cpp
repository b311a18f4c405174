#include "ui/ViewRenderer.h"

#include "gfx/BitmapCanvas.h"
#include "gfx/Path.h"
#include "ui/Screen.h"
#include "ui/View.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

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

// Device pixels: a half-open box of whole pixels.
struct PixelBox {
    double x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelBox intersection(const PixelBox& o) const
    {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// Coordinates within this of a pixel edge lie on it (cairo keeps 1/256 of a pixel).
constexpr double kOnEdge = 1e-4;

// The pixels `rect` touches (outer) or covers wholly (inner) under the axis-aligned `toDevice`.
PixelBox touchedPixels(const gfx::AffineTransform& toDevice, const Rect& rect)
{
    const Rect r = toDevice.apply(rect);
    return {std::floor(r.minX() + kOnEdge), std::floor(r.minY() + kOnEdge), std::ceil(r.maxX() - kOnEdge),
        std::ceil(r.maxY() - kOnEdge)};
}

PixelBox coveredPixels(const gfx::AffineTransform& toDevice, const Rect& rect)
{
    const Rect r = toDevice.apply(rect);
    return {std::ceil(r.minX() - kOnEdge), std::ceil(r.minY() - kOnEdge), std::floor(r.maxX() + kOnEdge),
        std::floor(r.maxY() + kOnEdge)};
}

// Whether the subview's own background, drawn over its superview, replaces every pixel of its frame.
bool paintsItsFrameOpaque(const View& child)
{
    return !child.isHidden() && child.alpha() >= 1 && child.backgroundColor().alpha >= 1
        && child.cornerRadius() <= 0 && child.transform().isIdentity() && !child.bounds().isEmpty();
}

// Whether opaque subviews (a list's rows) hide every pixel the view's background would fill, so that
// filling it is wasted. Only whole pixels count: where an edge cuts a pixel, the background shows
// through the blend, and it is filled.
bool backgroundHidden(const View& view, const gfx::Painter& painter)
{
    const auto& subviews = view.subviews();
    if (subviews.empty() || !painter.fillsReplace())
        return false;
    const gfx::AffineTransform toDevice = painter.pixelTransform();
    if (toDevice.b != 0 || toDevice.c != 0 || toDevice.a <= 0 || toDevice.d <= 0)
        return false;
    const Rect& bounds = view.bounds();
    // Subviews clipped to a rounded box do not cover its corners.
    if (view.clipsToBounds() && view.cornerRadius() > 0)
        return false;
    // A cheap look first: a wide enough opaque subview at all.
    const bool anyOpaque = std::any_of(subviews.begin(), subviews.end(), [&](const auto& child) {
        return paintsItsFrameOpaque(*child) && child->frame().width() >= bounds.width();
    });
    if (!anyOpaque)
        return false;
    const auto clip = painter.pixelClipRectangles();
    if (!clip)
        return false;
    const PixelBox clipsTo = view.clipsToBounds() ? coveredPixels(toDevice, bounds)
                                                  : PixelBox{-INFINITY, -INFINITY, INFINITY, INFINITY};
    std::vector<std::pair<double, double>> rows;
    for (const Rect& part : *clip) {
        const PixelBox whole = coveredPixels(toDevice, part);
        const PixelBox filled = touchedPixels(toDevice, bounds).intersection(whole);
        if (filled.empty())
            continue;
        // The subviews spanning the filled part's width, as bands of rows of pixels.
        rows.clear();
        for (const auto& child : subviews) {
            if (!paintsItsFrameOpaque(*child))
                continue;
            const PixelBox covered
                = coveredPixels(toDevice, child->frame()).intersection(whole).intersection(clipsTo);
            if (covered.x0 <= filled.x0 && covered.x1 >= filled.x1 && covered.y0 < covered.y1)
                rows.emplace_back(covered.y0, covered.y1);
        }
        std::sort(rows.begin(), rows.end());
        double reached = filled.y0;
        for (const auto& [top, bottom] : rows) {
            if (top > reached)
                break;
            reached = std::max(reached, bottom);
        }
        if (reached < filled.y1)
            return false;
    }
    return true;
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
    // A list's background under its rows is not filled: the rows' own fills replace every pixel.
    const bool covered = background.alpha > 0 && backgroundHidden(view, painter);
    if (background.alpha > 0 && !covered) {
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
    if (covered) {
        // The rows must reach the screen as the test above saw them, whatever the view draws.
        painter.save();
        view.drawRect(painter, bounds);
        painter.restore();
    } else {
        view.drawRect(painter, bounds);
    }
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
    if (typeid(view) == typeid(View) && !view.clipsToBounds() && view.borderWidth() <= 0
        && (view.alpha() >= 1 || view.subviews().empty())) {
        // A plain view (a cell's content view) draws at most its background: only the transform and
        // the colours need putting back, not the whole state.
        const gfx::Painter::Mark mark = painter.mark();
        painter.concat(view.transformToSuperview());
        drawContent(view, painter, alpha * view.alpha());
        painter.backTo(mark);
        return;
    }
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
