/*
 * Draws into an ARGB surface through a painter whose units are points, then turns that surface
 * into an image. The canvas owns surface_, which is null for an empty canvas and after takeImage.
 * image copies the pixels so that drawing can go on, while takeImage gives the surface itself
 * away.
 */
#include "gfx/BitmapCanvas.h"

#include "gfx/ImageData.h"

#include <cmath>
#include <utility>

namespace gfx {

namespace {

int pixelsFor(double points, double scale)
{
    // Rounds up: 10.2 points at scale 2 is 20.4 and takes 21 pixels. The negated test also sends
    // NaN to 0.
    double value = points * scale;
    if (!(value > 0) || value > Image::kMaxSide)
        return 0;
    return static_cast<int>(std::ceil(value - 1e-6));
}

} // namespace

BitmapCanvas::BitmapCanvas(Size size, double scale)
    : size_(size)
    , scale_(scale > 0 ? scale : 1)
{
    surface_ = detail::createSurface(pixelsFor(size.width, scale_), pixelsFor(size.height, scale_));
    // An empty canvas still gives a painter, drawing into nothing.
    cairo_surface_t* target = surface_ ? surface_ : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, scale_, scale_);
    painter_ = std::make_unique<Painter>(cr);
    cairo_destroy(cr);
    if (!surface_)
        cairo_surface_destroy(target);
}

Image BitmapCanvas::takeImage()
{
    if (!surface_)
        return {};
    cairo_surface_flush(surface_);
    // The painter is replaced along with the surface, so later drawing cannot reach the image's
    // pixels; references got from painter() end here.
    cairo_surface_t* surface = std::exchange(surface_, nullptr);
    cairo_surface_t* nothing = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    cairo_t* cr = cairo_create(nothing);
    painter_ = std::make_unique<Painter>(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(nothing);
    return detail::imageFromSurface(surface, scale_);
}

BitmapCanvas::~BitmapCanvas()
{
    // The painter goes first, as it draws on the surface.
    painter_.reset();
    if (surface_)
        cairo_surface_destroy(surface_);
}

Image BitmapCanvas::image() const
{
    if (!surface_)
        return {};
    cairo_surface_flush(surface_);
    cairo_surface_t* copy = detail::createSurface(
        cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_));
    if (!copy)
        return {};
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return detail::imageFromSurface(copy, scale_);
}

} // namespace gfx
