#pragma once

#include "gfx/Geometry.h"
#include "gfx/Image.h"

// Crops, scalers and rotations. Every result has scale 1 (one pixel per point); an empty result size
// or a null image gives a null image. The "Adv" scalers work on the raw pixels, ignoring the image's
// scale, and truncate the result's sides to whole pixels.
namespace PV_Extensions {

// The pixels inside a rectangle in pixel coordinates (top-left origin).
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image imageAtRect(const gfx::Image& image, const gfx::Rect& rect);

// Fill and crop: scaled by the larger factor, centred on a canvas of exactly the target size.
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image imageByScalingProportionallyToMinimumSize(const gfx::Image& image, gfx::Size targetSize);
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image imageByScalingProportionallyToMinimumSizeAdv(const gfx::Image& image, gfx::Size targetSize);
// Fit: scaled by the smaller factor; the result has the scaled size itself, no margins.
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image imageByScalingProportionallyToSize(const gfx::Image& image, gfx::Size targetSize);
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image imageByScalingProportionallyToSizeAdv(const gfx::Image& image, gfx::Size targetSize);
// The size the fit above gives.
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Size sizeByScalingProportionallyToSize(const gfx::Image& image, gfx::Size targetSize);
// Stretched to exactly that size, the aspect ratio not kept.
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image imageByScalingToSize(const gfx::Image& image, gfx::Size targetSize);

// Turned clockwise about its centre on a canvas just large enough for the turned rectangle.
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image imageRotatedByDegrees(const gfx::Image& image, double degrees);
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image imageRotatedByRadians(const gfx::Image& image, double radians);

// A canvas of the image's size with only `star` on it, at its own size, centred; the image's pixels
// are not drawn.
// kept-uncalled: the image toolbox, built whole; no screen crops, scales or turns with it yet
gfx::Image addStarToThumb(const gfx::Image& image, const gfx::Image& star);

} // namespace PV_Extensions
