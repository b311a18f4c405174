#pragma once

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Painter.h"

#include <memory>

namespace gfx {

// A transparent bitmap of a size in points at a scale (pixels per point) to draw into with a
// painter, ending in an image.
class BitmapCanvas {
public:
    BitmapCanvas(Size size, double scale = 1.0);
    ~BitmapCanvas();
    BitmapCanvas(const BitmapCanvas&) = delete;
    BitmapCanvas& operator=(const BitmapCanvas&) = delete;

    Painter& painter() { return *painter_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    // A copy of what has been drawn so far, at the canvas's scale; null for an empty canvas.
    Image image() const;
    // What has been drawn, handed over without a copy; the canvas then draws into nothing.
    Image takeImage();

private:
    Size size_;
    double scale_;
    cairo_surface_t* surface_ = nullptr;
    std::unique_ptr<Painter> painter_;
};

} // namespace gfx
