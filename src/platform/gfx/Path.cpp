/*
 * Builds a path as a flat list of moves, lines, cubic curves and closes. Every shape goes through
 * moveTo, lineTo, curveTo and close, which append elements and keep the current point and the
 * start of the open subpath in step with them. Quadratic curves, arcs and ellipses are turned into
 * cubics first, so a reader of the list meets four verbs only. Drawing on an empty path begins
 * with a move, so the list never starts with a line or curve.
 */
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

void Path::moveTo(Point p)
{
    elements_.push_back({Verb::Move, {p}});
    current_ = subpathStart_ = p;
}

void Path::lineTo(Point p)
{
    if (elements_.empty())
        return moveTo(p);
    elements_.push_back({Verb::Line, {p}});
    current_ = p;
}

void Path::curveTo(Point control1, Point control2, Point end)
{
    // With no current point, the curve starts at its own first control point.
    if (elements_.empty())
        moveTo(control1);
    elements_.push_back({Verb::Curve, {control1, control2, end}});
    current_ = end;
}

void Path::quadTo(Point control, Point end)
{
    if (elements_.empty())
        moveTo(control);
    Point start = current_;
    // Each cubic control point lies two thirds of the way from an end to the quadratic control:
    // start (0,0), control (3,3), end (6,0) give (2,2) and (4,2).
    Point c1{start.x + 2.0 / 3.0 * (control.x - start.x), start.y + 2.0 / 3.0 * (control.y - start.y)};
    Point c2{end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)};
    curveTo(c1, c2, end);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    // Screen coordinates grow downwards, so increasing angles turn clockwise.
    double sweep = endAngle - startAngle;
    constexpr double kTwoPi = 2 * std::numbers::pi;
    if (clockwise) {
        // Whole turns are added until the sweep has the asked direction: clockwise from 0 to -1
        // becomes about 5.28. Equal angles stay at zero, not a full circle.
        while (sweep < 0)
            sweep += kTwoPi;
        sweep = std::min(sweep, kTwoPi);
    } else {
        while (sweep > 0)
            sweep -= kTwoPi;
        sweep = std::max(sweep, -kTwoPi);
    }
    Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (elements_.empty())
        moveTo(start);
    else
        lineTo(start);
    // At least one piece, so a zero sweep still adds a curve; a sweep of 5.28 gives four pieces of
    // 1.32 each.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2))));
    double step = sweep / segments;
    // Cubic approximation of each arc piece of at most a quarter turn.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        double a0 = angle, a1 = angle + step;
        Point p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
        Point p3{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
        // The control points lie on the tangents at both ends; an anticlockwise step makes k
        // negative, which turns them the other way.
        Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
        Point c2{p3.x + k * radius * std::sin(a1), p3.y - k * radius * std::cos(a1)};
        curveTo(c1, c2, p3);
        angle = a1;
    }
}

void Path::close()
{
    if (elements_.empty() || elements_.back().verb == Verb::Close)
        return;
    elements_.push_back({Verb::Close, {}});
    // Drawing that goes on without a moveTo starts from the closed subpath's first point.
    current_ = subpathStart_;
}

void Path::addRect(const Rect& rect)
{
    Rect r = rect.standardized();
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& rect, double radius)
{
    Rect r = rect.standardized();
    // Half the shorter side is the limit, where two corners meet: 30 on a 100 by 40 rectangle
    // becomes 20.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0)
        return addRect(r);
    constexpr double kHalfPi = std::numbers::pi / 2;
    moveTo({r.minX() + radius, r.minY()});
    // Only the corners are drawn here: addArc's line to each arc's start makes the straight sides,
    // and close() the left one.
    addArc({r.maxX() - radius, r.minY() + radius}, radius, -kHalfPi, 0);
    addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, kHalfPi);
    addArc({r.minX() + radius, r.maxY() - radius}, radius, kHalfPi, 2 * kHalfPi);
    addArc({r.minX() + radius, r.minY() + radius}, radius, 2 * kHalfPi, 3 * kHalfPi);
    close();
}

void Path::addEllipse(const Rect& rect)
{
    Rect r = rect.standardized();
    // Four quarter curves with the usual circle constant, stretched to the rectangle.
    constexpr double kKappa = 0.5522847498307936;
    double rx = r.width() / 2, ry = r.height() / 2;
    double cx = r.midX(), cy = r.midY();
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + kKappa * ry}, {cx + kKappa * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kKappa * rx, cy + ry}, {cx - rx, cy + kKappa * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - kKappa * ry}, {cx - kKappa * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kKappa * rx, cy - ry}, {cx + rx, cy - kKappa * ry}, {cx + rx, cy});
    close();
}

Path Path::rect(const Rect& rect)
{
    Path path;
    path.addRect(rect);
    return path;
}

Path Path::roundedRect(const Rect& rect, double radius)
{
    Path path;
    path.addRoundedRect(rect, radius);
    return path;
}

Path Path::ellipse(const Rect& rect)
{
    Path path;
    path.addEllipse(rect);
    return path;
}

Rect Path::bounds() const
{
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Element& element : elements_) {
        int count = element.verb == Verb::Curve ? 3 : element.verb == Verb::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) {
            const Point& p = element.points[i];
            // The first point seeds the box, so the origin is not drawn into it; a path without
            // points gives a zero rectangle.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace gfx
