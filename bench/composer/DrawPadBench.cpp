// The drawing canvas redrawing a full drawing against the same polylines stroked with cairo directly,
// on image surfaces of the same pixel size.
#include "composer/tools/DrawPad.h"

#include "gfx/Painter.h"
#include "ui/ViewRenderer.h"

#include "Pair.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace draw_pad_bench {

namespace {

// Generates one fixed set of polylines and feeds it to both sides: into a DrawPad once during
// setup, and straight to cairo in every anchor frame. The pad keeps its strokes between frames, so
// ours times only the redraw and not the input. Each side paints its own 750 × 520 pixel surface
// under the same scale of 2, and 200 lines of 50 points make 10,000 points a frame.
constexpr double kWidth = 375, kHeight = 260, kScale = 2;
constexpr int kStrokes = 200, kPoints = 50;

// Colour and width are indices into DrawPad's tables; the anchor resolves them through colorAt and
// widthAt.
struct Line {
    std::vector<gfx::Point> points;
    int colorIndex;
    int widthIndex;
};

// Finger-like wandering lines from a fixed seed, in every pen colour and many widths.
const std::vector<Line>& drawing()
{
    static const std::vector<Line> lines = [] {
        std::vector<Line> out;
        uint32_t seed = 2024;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, so
            // the width index below stays under kWidthCount.
            return (seed >> 8) / static_cast<double>(1u << 24);
        };
        for (int s = 0; s < kStrokes; ++s) {
            Line line{{}, s % DrawPad::kColorCount, static_cast<int>(next() * DrawPad::kWidthCount)};
            double x = next() * kWidth, y = next() * kHeight;
            for (int p = 0; p < kPoints; ++p) {
                // Each step moves at most 8 units along an axis, and the clamp holds the line on
                // the canvas.
                x = std::clamp(x + (next() - 0.5) * 16, 0.0, kWidth);
                y = std::clamp(y + (next() - 0.5) * 16, 0.0, kHeight);
                line.points.push_back({x, y});
            }
            out.push_back(std::move(line));
        }
        return out;
    }();
    return lines;
}

struct Surface {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth* kScale), static_cast<int>(kHeight* kScale));
    ~Surface() { cairo_surface_destroy(surface); }
};

bool drawOurs(DrawPad& pad, Surface& target)
{
    cairo_t* cr = cairo_create(target.surface);
    cairo_scale(cr, kScale, kScale);
    {
        gfx::Painter painter(cr);
        ui::ViewRenderer::drawContent(pad, painter);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target.surface);
    return true;
}

bool drawAnchor(Surface& target)
{
    cairo_t* cr = cairo_create(target.surface);
    cairo_scale(cr, kScale, kScale);
    // Opaque white over the whole surface replaces the previous frame, so no separate clear is
    // needed.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Line& line : drawing()) {
        // Relies on every line having at least one point; drawing() gives each kPoints.
        cairo_move_to(cr, line.points[0].x, line.points[0].y);
        for (size_t i = 1; i < line.points.size(); ++i)
            cairo_line_to(cr, line.points[i].x, line.points[i].y);
        const gfx::Color color = DrawPad::colorAt(line.colorIndex);
        cairo_set_source_rgb(cr, color.red, color.green, color.blue);
        cairo_set_line_width(cr, DrawPad::widthAt(line.widthIndex));
        // Stroked line by line, since colour and width apply to a whole stroke. The call also
        // empties the path for the next line.
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target.surface);
    return true;
}

const bench::Pair kDrawPadStrokes("drawpad-strokes", [] {
    auto pad = DrawPad::make({0, 0, kWidth, kHeight});
    // The same white the anchor paints first.
    pad->setBackgroundColor(gfx::Color::white(1));
    for (const Line& line : drawing()) {
        // Colour and width are set before a line's points go in, and addLA follows once after its
        // last point.
        pad->setLineColor(line.colorIndex);
        pad->setlineWidth(line.widthIndex);
        for (gfx::Point p : line.points)
            pad->addPA(p);
        pad->addLA();
    }
    auto ours = std::make_shared<Surface>();
    auto anchor = std::make_shared<Surface>();
    return bench::Sides{
        [pad, ours] { return drawOurs(*pad, *ours); }, [anchor] { return drawAnchor(*anchor); }};
});

} // namespace

} // namespace draw_pad_bench
