#pragma once

#include "gfx/Geometry.h"

#include <vector>

namespace gfx {

// A path of straight and curved segments in points, for filling, stroking and clipping.
class Path {
public:
    enum class Verb { Move, Line, Curve, Close };
    struct Element {
        Verb verb;
        Point points[3]; // Move and Line use the first; Curve: two control points and the end
    };

    void moveTo(Point p);
    void lineTo(Point p);
    // A cubic Bézier curve.
    void curveTo(Point control1, Point control2, Point end);
    // A quadratic curve, stored as the equivalent cubic one.
    void quadTo(Point control, Point end);
    // An arc of a circle from `startAngle` to `endAngle` (radians, clockwise on screen when
    // `clockwise`), joined to the current point by a line.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    void close();

    void addRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, double radius);
    void addEllipse(const Rect& rect);

    static Path rect(const Rect& rect);
    static Path roundedRect(const Rect& rect, double radius);
    static Path ellipse(const Rect& rect);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    Point currentPoint() const { return current_; }
    // The box of every point, control points included.
    Rect bounds() const;

private:
    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
};

} // namespace gfx
