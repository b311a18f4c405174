/*
 * Draws shapes, shadows, gradients, images and text on a cairo context. The state is split:
 * colours, blend mode, alpha and shadow live in `state_`, while transform, clip and line style
 * live in the context, so save() and restore() move two stacks in step. The rectangle, rounded and
 * ellipse calls build a Path and go through fillPath() or strokePath(). Source and operator are
 * set just before drawing, and the operator goes back to OVER afterwards, since later calls count
 * on finding it there. Plain text goes through a cache of laid-out Pango layouts shared by all
 * painters.
 */
#include "gfx/Painter.h"

#include "gfx/ImageData.h"
#include "gfx/TextEngine.h"
#include "gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gfx {

Painter::Painter(cairo_t* cairo)
    : cairo_(cairo_reference(cairo))
{
    // The platform's defaults: hairline-free one-point lines.
    cairo_set_line_width(cairo_, 1);
}

Painter::~Painter()
{
    // Drops the reference taken in the constructor. Saves still open are not unwound, so a context
    // used further by its owner keeps their transform and clip.
    cairo_destroy(cairo_);
}

void Painter::save()
{
    // Both stacks grow together; restore() pops one entry from each.
    cairo_save(cairo_);
    saved_.push_back(state_);
}

void Painter::restore()
{
    // An unmatched restore is ignored: cairo_restore() without a save would put the context in an
    // error state, after which it draws nothing.
    if (saved_.empty())
        return;
    cairo_restore(cairo_);
    state_ = saved_.back();
    saved_.pop_back();
}

Painter::Mark Painter::mark() const
{
    // Nothing is pushed on either stack, so a mark can be dropped or gone back to several times.
    Mark mark;
    mark.transform_ = transform();
    mark.state_ = state_;
    return mark;
}

void Painter::backTo(const Mark& mark)
{
    // The matrix is set outright, not multiplied in, so whatever was concatenated since the mark
    // is gone. A clip added since then stays in force.
    const AffineTransform& t = mark.transform_;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_set_matrix(cairo_, &matrix);
    state_ = mark.state_;
}

// cairo stops drawing for good after a singular or non-finite matrix: such transforms are ignored.
void Painter::translate(double dx, double dy)
{
    if (std::isfinite(dx) && std::isfinite(dy))
        cairo_translate(cairo_, dx, dy);
}

void Painter::rotate(double radians)
{
    if (std::isfinite(radians))
        cairo_rotate(cairo_, radians);
}

void Painter::scale(double sx, double sy)
{
    // Negative factors pass and mirror the drawing; a zero would make the matrix singular.
    if (std::isfinite(sx) && std::isfinite(sy) && sx != 0 && sy != 0)
        cairo_scale(cairo_, sx, sy);
}

void Painter::concat(const AffineTransform& t)
{
    // The determinant also checks a, b, c and d: an infinity or NaN in one of them makes it
    // non-finite. {2, 0, 0, 3} gives 6 and is applied; {1, 2, 2, 4} gives 0 and is ignored.
    double det = t.a * t.d - t.b * t.c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(t.tx) || !std::isfinite(t.ty))
        return;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // The new transform acts on points first and the one already set acts on the result.
    cairo_transform(cairo_, &matrix);
}

AffineTransform Painter::transform() const
{
    cairo_matrix_t m;
    cairo_get_matrix(cairo_, &m);
    // cairo's xx, yx, xy, yy are a, b, c, d in that order; backTo() and concat() hand them over
    // the same way.
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

AffineTransform Painter::pixelTransform() const
{
    // Inside a pushed group the pixels are those of the group's own surface, so the group target
    // is asked, not the context's first target. With a device scale of 2 and no offset, device
    // point (10, 5) is pixel (20, 10).
    cairo_surface_t* target = cairo_get_group_target(cairo_);
    double sx = 1, sy = 1, dx = 0, dy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &dx, &dy);
    return transform().concat({sx, 0, 0, sy, dx, dy});
}

void Painter::setLineWidth(double width)
{
    // Negative widths become 0, at which cairo strokes nothing. With 0.0 as the first argument a
    // NaN gives 0 as well.
    cairo_set_line_width(cairo_, std::max(0.0, width));
}

void Painter::setLineCap(LineCap cap)
{
    cairo_set_line_cap(cairo_,
        cap == LineCap::Round        ? CAIRO_LINE_CAP_ROUND
            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                     : CAIRO_LINE_CAP_BUTT);
}

void Painter::setLineJoin(LineJoin join)
{
    cairo_set_line_join(cairo_,
        join == LineJoin::Round       ? CAIRO_LINE_JOIN_ROUND
            : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                      : CAIRO_LINE_JOIN_MITER);
}

void Painter::setSource(const Color& color)
{
    // The two alphas multiply: a colour at 0.5 under a state alpha of 0.5 is painted at 0.25. The
    // colour setters do not touch the context, so this must run after them and before each draw.
    cairo_set_source_rgba(cairo_, color.red, color.green, color.blue, color.alpha * state_.alpha);
}

void Painter::applyBlend()
{
    // The operator stays on the context, so callers either set OVER again or wrap the call in a
    // cairo save and restore.
    cairo_set_operator(cairo_, detail::operatorFor(state_.blend));
}

namespace {

// Replaces the current path rather than adding to it. cairo transforms the points as they are
// added, so the matrix must be set before this call; changing it later does not move the path.
// Move and Line read one point, Curve reads two control points and the end point, Close reads
// none.
void appendPathTo(cairo_t* cairo, const Path& path)
{
    cairo_new_path(cairo);
    for (const Path::Element& element : path.elements()) {
        const Point* p = element.points;
        switch (element.verb) {
        case Path::Verb::Move:
            cairo_move_to(cairo, p[0].x, p[0].y);
            break;
        case Path::Verb::Line:
            cairo_line_to(cairo, p[0].x, p[0].y);
            break;
        case Path::Verb::Curve:
            cairo_curve_to(cairo, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case Path::Verb::Close:
            cairo_close_path(cairo);
            break;
        }
    }
}

} // namespace

void Painter::appendPath(const Path& path)
{
    appendPathTo(cairo_, path);
}

// Fills the current path with the current source and blend mode. Modes that would also change the
// destination outside the shape are kept inside it, as the platform does.
void Painter::paintSource()
{
    applyBlend();
    // Filled directly, DestinationIn would erase what lies outside the shape, up to the clip.
    // Clipping to the path first confines the paint to it. Both cairo_clip() and cairo_fill() use
    // the fill rule in force and consume the path, so the caller sets the rule beforehand and must
    // add the path again to reuse it.
    if (detail::isUnbounded(state_.blend)) {
        cairo_save(cairo_);
        cairo_clip(cairo_);
        cairo_paint(cairo_);
        cairo_restore(cairo_);
    } else {
        cairo_fill(cairo_);
    }
    cairo_set_operator(cairo_, CAIRO_OPERATOR_OVER);
}

void Painter::fillRect(const Rect& rect)
{
    fillPath(Path::rect(rect));
}

void Painter::strokeRect(const Rect& rect)
{
    strokePath(Path::rect(rect));
}

void Painter::clearRect(const Rect& rect)
{
    // Colour, alpha and blend mode play no part: pixels in the rectangle and the current clip
    // become transparent. The save keeps the narrowed clip and the CLEAR operator from outliving
    // the call.
    cairo_save(cairo_);
    cairo_new_path(cairo_);
    Rect r = rect.standardized();
    cairo_rectangle(cairo_, r.x(), r.y(), r.width(), r.height());
    cairo_clip(cairo_);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo_);
    cairo_restore(cairo_);
}

void Painter::fillRoundedRect(const Rect& rect, double radius)
{
    fillPath(Path::roundedRect(rect, radius));
}

void Painter::strokeRoundedRect(const Rect& rect, double radius)
{
    strokePath(Path::roundedRect(rect, radius));
}

void Painter::fillEllipse(const Rect& rect)
{
    fillPath(Path::ellipse(rect));
}

void Painter::strokeEllipse(const Rect& rect)
{
    strokePath(Path::ellipse(rect));
}

void Painter::setShadow(Point offset, double blur, const Color& color)
{
    // Offset and blur are kept in points and become pixels in drawShadow(), so the transform that
    // counts is the one at the time of the fill. A negative or NaN blur becomes 0.
    state_.shadowOffset = offset;
    state_.shadowBlur = std::max(0.0, blur);
    state_.shadowColor = color;
}

namespace {

// One box blur of `width` samples (odd) along a line of `count` bytes `stride` apart; the edges read
// as empty. `line` is scratch of `count` bytes.
void boxBlurLine(uint8_t* data, int count, int stride, int width, std::vector<uint8_t>& line)
{
    // A running sum makes the cost independent of the width. With width 3, the bytes 0 0 90 0 0
    // become 0 30 30 30 0.
    const int half = width / 2;
    // The results overwrite the input, so the window reads from a copy.
    for (int i = 0; i < count; ++i)
        line[i] = data[i * stride];
    // The window for byte 0 reaches `half` bytes to its right; what lies to its left counts as 0.
    int sum = 0;
    for (int i = 0; i <= half && i < count; ++i)
        sum += line[i];
    for (int i = 0; i < count; ++i) {
        // Rounds to nearest. The divisor stays `width` at the edges too, so coverage fades there,
        // and the result cannot pass 255 because the sum is at most 255 * width.
        data[i * stride] = static_cast<uint8_t>((sum + width / 2) / width);
        if (int in = i + half + 1; in < count)
            sum += line[in];
        if (int out = i - half; out >= 0)
            sum -= line[out];
    }
}

// Three passes of a box blur approximate a Gaussian of standard deviation `sigma` (pixels).
void blurAlpha(cairo_surface_t* surface, double sigma)
{
    // A sigma of 4 gives 7.52 + 0.5, floored to 8, then made odd: 9. A sigma of 0.5 gives 1, and
    // the mask is left sharp.
    int width = static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
    if (width < 2)
        return;
    // An odd width has a middle sample, so the blur does not shift the shape.
    width |= 1;
    // Pending drawing must reach the pixels before they are touched directly; marking the surface
    // dirty at the end tells cairo that they changed.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> line(static_cast<size_t>(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        // The blur is done along rows, then along columns, which equals a square box apart from
        // rounding. Pixels are one byte (A8), so neighbours are 1 apart in a row and `stride`
        // apart in a column.
        for (int y = 0; y < h; ++y)
            boxBlurLine(data + static_cast<ptrdiff_t>(y) * stride, w, 1, width, line);
        for (int x = 0; x < w; ++x)
            boxBlurLine(data + x, h, stride, width, line);
    }
    cairo_surface_mark_dirty(surface);
}

} // namespace

// The shadow is made in device pixels: the part of the shape that can land inside the clip is filled
// into an alpha mask, blurred, and painted through it at the offset.
void Painter::drawShadow(const Path& path, FillRule rule)
{
    cairo_matrix_t ctm;
    cairo_get_matrix(cairo_, &ctm);
    // The square root of the area factor: a uniform scale of 2 gives 2, and a stretch of 4 by 1
    // also gives 2 in both directions. Rotation leaves it unchanged, so the offset does not turn
    // with the shape.
    const double scale = std::sqrt(std::fabs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
    const double dx = state_.shadowOffset.x * scale;
    const double dy = state_.shadowOffset.y * scale;
    // Sigma is half the blur: a blur of 8 at scale 2 gives 8 pixels, and a margin of 25.
    const double sigma = state_.shadowBlur * scale / 2;
    // Three box passes reach at most three half widths, for sigma 8 (width 15) 21 pixels, so this
    // margin holds the whole spread.
    const int margin = static_cast<int>(std::ceil(sigma * 3)) + 1;

    double x0, y0, x1, y1;
    cairo_clip_extents(cairo_, &x0, &y0, &x1, &y1);
    // The clip extents are in points. Under a rotation each of the four corners can be the
    // outermost, so all are taken to device space before the bounds are read.
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cairo_, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
    }
    // Written as a negation so that NaN bounds are refused along with an empty clip. Beyond 16384
    // pixels a side the shadow is skipped, while the fill itself still goes ahead.
    if (!(maxX > minX && maxY > minY) || maxX - minX > 16384 || maxY - minY > 16384)
        return;
    // Mask pixel (0, 0) sits at device (left, top) before the offset is applied.
    const int left = static_cast<int>(std::floor(minX - dx)) - margin;
    // The offset is taken off because the mask is moved by it later. A clip from 0 to 100 with an
    // offset of 10 and a margin of 7 gives top -17 and height 114, ending at 97.
    const int top = static_cast<int>(std::floor(minY - dy)) - margin;
    const int width = static_cast<int>(std::ceil(maxX - dx)) + margin - left;
    const int height = static_cast<int>(std::ceil(maxY - dy)) + margin - top;

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    // On failure cairo returns an error surface, not null, and it still has to be destroyed.
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_t* cr = cairo_create(mask);
    cairo_matrix_t shifted = ctm;
    // Shifts the translation in device pixels, after scale and rotation, so that device (left,
    // top) lands on mask pixel (0, 0).
    shifted.x0 -= left;
    shifted.y0 -= top;
    cairo_set_matrix(cr, &shifted);
    appendPathTo(cr, path);
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // The mask holds coverage alone, so it is filled opaque; the shadow's colour and alpha come in
    // when it is painted.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    blurAlpha(mask, sigma);

    cairo_save(cairo_);
    // The mask is already in device pixels, so the transform must not apply to it again. The clip
    // is unaffected by this and still bounds the shadow.
    cairo_identity_matrix(cairo_);
    setSource(state_.shadowColor);
    applyBlend();
    cairo_mask_surface(cairo_, mask, left + dx, top + dy);
    cairo_restore(cairo_);
    cairo_surface_destroy(mask);
}

void Painter::fillPath(const Path& path, FillRule rule)
{
    // The shadow goes first so that the shape lands on top of it.
    if (state_.shadowColor.alpha > 0)
        drawShadow(path, rule);
    appendPath(path);
    cairo_set_fill_rule(
        cairo_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(state_.fill);
    paintSource();
    // Leaves cairo's default rule behind for drawing that does not set its own.
    cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
}

void Painter::strokePath(const Path& path)
{
    // Strokes cast no shadow, whatever setShadow() recorded. The line width is scaled by the
    // transform in force at the stroke.
    appendPath(path);
    setSource(state_.stroke);
    applyBlend();
    cairo_stroke(cairo_);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_OVER);
}

void Painter::drawLinearGradient(
    const std::vector<GradientStop>& stops, Point start, Point end, bool extendStart, bool extendEnd)
{
    if (stops.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const GradientStop& stop : stops) {
        const Color& c = stop.color;
        // The source here is a pattern, not a plain colour from setSource(), so the state's alpha
        // goes into the stops. Locations outside 0…1 are clamped: 1.2 becomes 1.
        cairo_pattern_add_color_stop_rgba(
            pattern, std::clamp(stop.location, 0.0, 1.0), c.red, c.green, c.blue, c.alpha * state_.alpha);
    }
    // PAD continues both ends at once; when a single end was asked for, the clip below cuts off
    // the other.
    cairo_pattern_set_extend(pattern, extendStart || extendEnd ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(cairo_);
    double dx = end.x - start.x, dy = end.y - start.y;
    double length = std::hypot(dx, dy);
    // The unit vector divides by the length, so a gradient whose ends coincide skips the clip.
    if (extendStart != extendEnd && length > 0) {
        // Only one end continues: keep the other side of the gradient's far line untouched.
        double ux = dx / length, uy = dy / length;
        constexpr double kFar = 1e6;
        // `edge` is the end that must stop. From (0, 0) to (10, 0) with extendStart alone, it is
        // (10, 0) and dir is -1, so the quadrilateral covers x from 10 down to 10 - kFar, and
        // nothing past 10 is painted.
        Point edge = extendStart ? end : start;
        double dir = extendStart ? -1 : 1; // towards the side that is drawn
        cairo_new_path(cairo_);
        cairo_move_to(cairo_, edge.x - uy * kFar, edge.y + ux * kFar);
        cairo_line_to(cairo_, edge.x + uy * kFar, edge.y - ux * kFar);
        cairo_line_to(cairo_, edge.x + uy * kFar + dir * ux * kFar, edge.y - ux * kFar + dir * uy * kFar);
        cairo_line_to(cairo_, edge.x - uy * kFar + dir * ux * kFar, edge.y + ux * kFar + dir * uy * kFar);
        cairo_close_path(cairo_);
        cairo_clip(cairo_);
    }
    cairo_set_source(cairo_, pattern);
    applyBlend();
    cairo_paint(cairo_);
    cairo_restore(cairo_);
    cairo_pattern_destroy(pattern);
}

void Painter::clip(const Path& path, FillRule rule)
{
    // The clip can only shrink here; restore() widens it again, backTo() does not.
    appendPath(path);
    cairo_set_fill_rule(
        cairo_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cairo_);
    cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
}

void Painter::clipToRect(const Rect& rect)
{
    clip(Path::rect(rect));
}

Rect Painter::clipBounds() const
{
    // The extents are in the current points, so the same clip reads differently after a transform,
    // and under a rotation the box can be larger than the clip.
    double x0, y0, x1, y1;
    cairo_clip_extents(cairo_, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<std::vector<Rect>> Painter::pixelClipRectangles() const
{
    // cairo gives the clip as rectangles only when they are whole device pixels.
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cairo_);
    std::optional<std::vector<Rect>> out;
    // A clip without rectangles gives an empty vector, which is not the same answer as nullopt.
    if (list->status == CAIRO_STATUS_SUCCESS) {
        out.emplace();
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            out->push_back({r.x, r.y, r.width, r.height});
        }
    }
    // The list belongs to the caller on failure too, so it is released on both paths.
    cairo_rectangle_list_destroy(list);
    return out;
}

namespace {

// Paints the source pixels `from` of the image into `to` (points).
void paintPart(cairo_t* cr, const Image& image, const Rect& from, const Rect& to, cairo_filter_t filter,
    cairo_operator_t op, double alpha)
{
    // Caps of 0 make empty parts in drawImage(); returning here also keeps zero out of the
    // divisions below.
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
        return;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, to.x(), to.y(), to.width(), to.height());
    // cairo_paint() covers the whole clip and PAD has no end, so this clip is what bounds the
    // part. It also confines DestinationIn and Copy to the rectangle.
    cairo_clip(cr);
    cairo_translate(cr, to.x(), to.y());
    // From here one unit is a source pixel: 20 pixels drawn into 10 points scale by 0.5.
    cairo_scale(cr, to.width() / from.width(), to.height() / from.height());
    // A part of the image samples only its own pixels, so its edges do not bleed in the neighbours.
    bool whole = from == Rect(0, 0, image.pixelWidth(), image.pixelHeight());
    // The whole image takes an extra reference so that both branches own one to drop; the context
    // keeps its own once the source is set.
    cairo_surface_t* source = whole ? cairo_surface_reference(image.cairoSurface())
                                    : cairo_surface_create_for_rectangle(image.cairoSurface(), from.x(),
                                        from.y(), from.width(), from.height());
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_surface_destroy(source);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Without PAD, filtering at the border would mix in transparent pixels and soften the edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, op);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

} // namespace

void Painter::drawImage(const Image& image, const Rect& rect, InterpolationQuality quality)
{
    if (image.isNull() || rect.isEmpty())
        return;
    Rect to = rect.standardized();
    cairo_filter_t filter = detail::filterFor(quality);
    cairo_operator_t op = detail::operatorFor(state_.blend);
    double pw = image.pixelWidth(), ph = image.pixelHeight();
    if (!image.isStretchable()) {
        paintPart(cairo_, image, {0, 0, pw, ph}, to, filter, op, state_.alpha);
        return;
    }
    // Nine parts: corners at their size, edges stretched along, the middle both ways. Caps that do not
    // fit the rectangle shrink in proportion.
    double s = image.scale();
    EdgeInsets caps = image.capInsets();
    Size size = image.size();
    // The left cap has priority: in an image 10 wide, caps of 8 and 5 become 8 and 2. Top and
    // bottom work alike.
    double left = std::clamp(caps.left, 0.0, size.width),
           right = std::clamp(caps.right, 0.0, size.width - left);
    double top = std::clamp(caps.top, 0.0, size.height),
           bottom = std::clamp(caps.bottom, 0.0, size.height - top);
    // Caps of 10 and 10 in a width of 15 give 0.75, so each is drawn 7.5 wide and the middle
    // column vanishes.
    double fx = left + right > to.width() ? to.width() / (left + right) : 1;
    double fy = top + bottom > to.height() ? to.height() / (top + bottom) : 1;
    // Source cuts are in pixels, target cuts in points. An image 60 pixels wide at scale 2 with
    // side caps of 10 is cut at 0, 20, 40, 60; drawn 100 wide from 0, it lands at 0, 10, 90, 100.
    double sx[4] = {0, left * s, pw - right * s, pw};
    double sy[4] = {0, top * s, ph - bottom * s, ph};
    double dx[4] = {to.minX(), to.minX() + left * fx, to.maxX() - right * fx, to.maxX()};
    double dy[4] = {to.minY(), to.minY() + top * fy, to.maxY() - bottom * fy, to.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect from(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]);
            Rect into(dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]);
            paintPart(cairo_, image, from, into, filter, op, state_.alpha);
        }
    }
}

void Painter::drawImage(const Image& image, Point point)
{
    Size size = image.size();
    drawImage(image, Rect(point, size));
}

namespace {

// A drawn text laid out once: a view drawn again and again with the same text (a bar ticking beside
// its labels) is not shaped again at every frame.
struct DrawnLayout {
    // The fields from `text` to `options` identify the entry and are compared in full. `layout` is
    // an owned reference with no destructor to drop it, so code that removes an entry must unref
    // it first, as trim() does.
    std::string text;
    double size = 0;
    bool bold = false;
    Size box;
    TextOptions options;
    PangoLayout* layout = nullptr;
    std::vector<detail::LineBox> lines;
    uint64_t used = 0;
};

// Texts longer than this are drawn without being kept: a long text is rarely drawn again unchanged.
constexpr size_t kDrawnLayoutLongest = 4096;
// The trim runs before an insertion, so the count does not pass this limit.
constexpr size_t kDrawnLayoutLimit = 256;

// Entries are grouped by hash, `count` is the total over all the lists, and `clock` rises with
// each use, so a larger `used` means drawn more recently.
struct DrawnLayouts {
    std::unordered_map<uint64_t, std::vector<DrawnLayout>> entries;
    size_t count = 0;
    uint64_t clock = 0;

    // The least recently drawn half goes once the cache is full.
    void trim()
    {
        if (count < kDrawnLayoutLimit)
            return;
        std::vector<uint64_t> uses;
        for (const auto& [key, list] : entries)
            for (const DrawnLayout& entry : list)
                uses.push_back(entry.used);
        // Finds the median without a full sort. Stamps are unique, so of 256 entries the 128
        // oldest fall below the cut and 128 stay.
        std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
        const uint64_t cut = uses[uses.size() / 2];
        for (auto it = entries.begin(); it != entries.end();) {
            auto& list = it->second;
            for (auto e = list.begin(); e != list.end();) {
                if (e->used < cut) {
                    g_object_unref(e->layout);
                    e = list.erase(e);
                    --count;
                } else {
                    ++e;
                }
            }
            // Emptied lists leave the map too, so keys of dropped texts do not pile up.
            it = list.empty() ? entries.erase(it) : std::next(it);
        }
    }
};

// Main thread only, as the text engine is; never destroyed, like the engine its layouts come from.
DrawnLayouts& drawnLayouts()
{
    static auto* layouts = new DrawnLayouts();
    return *layouts;
}

// Returns the kept layout, making it on a miss; nullptr means the text is too long to keep and the
// caller lays it out itself.
const DrawnLayout* laidOutForDrawing(
    std::string_view text, const Rect& rect, const Font& font, const TextOptions& options)
{
    if (text.size() > kDrawnLayoutLongest)
        return nullptr;
    auto& cache = drawnLayouts();
    // Weight, box and options are left out of the hash, so variants of one text share a list and
    // the comparison below tells them apart.
    const uint64_t key = std::hash<std::string_view>()(text) ^ (std::hash<double>()(font.pointSize()) << 1);
    if (auto found = cache.entries.find(key); found != cache.entries.end()) {
        for (DrawnLayout& entry : found->second) {
            // A font is told apart by point size and boldness alone: another attribute that
            // changes the shaping would have to join the entry and this test. The colour is not
            // needed, as it is set when drawing.
            if (entry.text == text && entry.size == font.pointSize() && entry.bold == font.isBold()
                && entry.box == rect.size && entry.options == options) {
                entry.used = ++cache.clock;
                return &entry;
            }
        }
    }
    // Must come before the list for the new entry is looked up, since trimming erases lists and
    // moves entries.
    cache.trim();
    auto& engine = detail::TextEngine::shared();
    DrawnLayout entry{std::string(text), font.pointSize(), font.isBold(), rect.size, options,
        pango_layout_new(engine.context()), {}, ++cache.clock};
    pango_layout_set_font_description(entry.layout, engine.description(font));
    ParagraphStyle style{options.lineSpacing, options.lineBreakMode, options.alignment};
    detail::applyParagraphStyle(entry.layout, rect.size, style, options.lineLimit, true);
    detail::setLayoutText(entry.layout, text);
    detail::keepClosingPunctuation(entry.layout, style);
    detail::keepOneBaseline(entry.layout);
    // Read last: changing a Pango layout's text, width or attributes discards its lines.
    entry.lines = detail::layoutLines(entry.layout, rect.height(), options.lineLimit);
    auto& list = cache.entries[key];
    list.push_back(std::move(entry));
    ++cache.count;
    // Good until the next text is drawn.
    return &list.back();
}

} // namespace

void Painter::drawText(std::string_view text, const Rect& rect, const Font& font, const TextOptions& options)
{
    if (text.empty())
        return;
    const std::vector<detail::LineBox>* lines = nullptr;
    std::vector<detail::LineBox> scratchLines;
    if (const DrawnLayout* kept = laidOutForDrawing(text, rect, font, options)) {
        lines = &kept->lines;
    } else {
        auto& engine = detail::TextEngine::shared();
        PangoLayout* layout = engine.scratchLayout();
        // The scratch layout is shared, so attributes left by an earlier text are cleared first.
        pango_layout_set_attributes(layout, nullptr);
        pango_layout_set_font_description(layout, engine.description(font));
        ParagraphStyle style{options.lineSpacing, options.lineBreakMode, options.alignment};
        detail::applyParagraphStyle(layout, rect.size, style, options.lineLimit, true);
        detail::setLayoutText(layout, text);
        detail::keepClosingPunctuation(layout, style);
        detail::keepOneBaseline(layout);
        scratchLines = detail::layoutLines(layout, rect.height(), options.lineLimit);
        lines = &scratchLines;
    }
    setSource(state_.fill);
    applyBlend();
    for (const detail::LineBox& line : *lines) {
        // Line positions are relative to the rectangle, so one kept layout serves the same text at
        // different places. Pango draws the line from its baseline, not its top.
        cairo_move_to(cairo_, rect.x() + line.x, rect.y() + line.baseline);
        pango_cairo_show_layout_line(cairo_, line.line);
    }
    // Drops the current point left by the moves, so that it does not leak into a later path.
    cairo_new_path(cairo_);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_OVER);
}

void Painter::drawText(std::string_view text, Point point, const Font& font)
{
    // The size passed is the same each time and the position is not part of a kept entry, so a
    // label drawn at many points reuses one layout.
    TextOptions options;
    options.lineBreakMode = LineBreakMode::Clip;
    drawText(text, Rect(point, Size{}), font, options);
}

void Painter::drawAttributedText(const AttributedString& text, const Rect& rect, int lineLimit)
{
    if (text.empty())
        return;
    // Lays the text out on each call; for repeated drawing, keep a TextLayout and pass it to
    // drawTextLayout().
    drawTextLayout(TextLayout(text, rect.size, lineLimit), rect.origin);
}

void Painter::drawTextLayout(const TextLayout& layout, Point origin, size_t lineCount)
{
    // Runs with their own colour set the source themselves: a group carries the alpha over them too.
    bool group = state_.alpha < 1;
    if (group)
        cairo_push_group(cairo_);
    // In a group the state's alpha waits for the final paint, so it counts once: a fill at 0.5
    // under an alpha of 0.5 goes in at 0.5 and comes out at 0.25.
    cairo_set_source_rgba(cairo_, state_.fill.red, state_.fill.green, state_.fill.blue,
        group ? state_.fill.alpha : state_.fill.alpha * state_.alpha);
    // In a group the blend mode must wait as well: applied now, it would blend with the empty
    // group instead of the destination.
    if (!group)
        applyBlend();
    layout.draw(cairo_, origin, lineCount);
    cairo_new_path(cairo_);
    if (group) {
        cairo_pop_group_to_source(cairo_);
        applyBlend();
        cairo_paint_with_alpha(cairo_, state_.alpha);
    }
    cairo_set_operator(cairo_, CAIRO_OPERATOR_OVER);
}

} // namespace gfx
