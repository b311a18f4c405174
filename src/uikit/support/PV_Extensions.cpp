/*
 * Each scaler here works out a destination rectangle for the picture, paints the picture into it
 * on a new one-pixel-per-point canvas and returns what the canvas holds. They share one path:
 * guard the input, ask a geometry helper for the size or rectangle, then call draw. The Adv
 * variants first reread the image at scale 1, so the same geometry counts pixels instead of
 * points. Rotation and the star mark set up their own canvas, and nothing is kept between calls.
 */
#include "uikit/support/PV_Extensions.h"

#include "gfx/BitmapCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PV_Extensions {

namespace {

// The comparisons with zero also turn away NaN, and the finite test stops an infinite side before
// it reaches a canvas.
bool isDrawable(gfx::Size size)
{
    return size.width > 0 && size.height > 0 && std::isfinite(size.width) && std::isfinite(size.height);
}

// The fill-and-crop geometry: the scaled rectangle on a canvas of the target size, its overflow split
// evenly on the side that overflows.
gfx::Rect minimumSizeRect(gfx::Size source, gfx::Size target)
{
    // Equal sizes need no scaling, so the divisions and their rounding noise are skipped.
    if (source == target)
        return {0, 0, source.width, source.height};
    const double widthFactor = target.width / source.width;
    const double heightFactor = target.height / source.height;
    // The larger factor covers both sides. A 400x200 source on a 100x100 target has factors 0.25
    // and 0.5; 0.5 gives 200x100, and x becomes (100 - 200) / 2 = -50, so 50 is cut off at the
    // left and at the right.
    const double factor = std::max(widthFactor, heightFactor);
    gfx::Rect rect{0, 0, source.width * factor, source.height * factor};
    if (widthFactor > heightFactor)
        rect.origin.y = (target.height - rect.size.height) / 2;
    else if (widthFactor < heightFactor)
        rect.origin.x = (target.width - rect.size.width) / 2;
    return rect;
}

gfx::Size fittedSize(gfx::Size source, gfx::Size target)
{
    if (source == target)
        return source;
    // The smaller factor keeps both sides within the target: 400x200 into 100x100 takes 0.25 and
    // gives 100x50.
    const double factor = std::min(target.width / source.width, target.height / source.height);
    return {source.width * factor, source.height * factor};
}

gfx::Image draw(const gfx::Image& image, gfx::Size canvasSize, const gfx::Rect& rect)
{
    // The canvas sets the result's size and the rectangle only places the picture, so whatever
    // reaches past the canvas is cropped.
    gfx::BitmapCanvas canvas(canvasSize, 1);
    canvas.painter().drawImage(image, rect, gfx::InterpolationQuality::High);
    return canvas.image();
}

// The raw pixels as an image whose point size is its pixel size.
gfx::Image rawPixels(const gfx::Image& image)
{
    return image.withScale(1);
}

gfx::Size truncated(gfx::Size size)
{
    // Cuts toward zero, so 99.9 becomes 99 and a side below 1 becomes 0.
    return {std::trunc(size.width), std::trunc(size.height)};
}

} // namespace

gfx::Image imageAtRect(const gfx::Image& image, const gfx::Rect& rect)
{
    return image.cropped(rect);
}

gfx::Image imageByScalingProportionallyToMinimumSize(const gfx::Image& image, gfx::Size targetSize)
{
    if (image.isNull() || !isDrawable(targetSize))
        return {};
    return draw(image, targetSize, minimumSizeRect(image.size(), targetSize));
}

gfx::Image imageByScalingProportionallyToMinimumSizeAdv(const gfx::Image& image, gfx::Size targetSize)
{
    if (image.isNull() || !isDrawable(targetSize))
        return {};
    gfx::Image raw = rawPixels(image);
    // The rectangle is computed from the target before truncation. For a target 100.7 wide the
    // canvas is 100 wide while the picture is laid out for 100.7.
    return draw(raw, truncated(targetSize), minimumSizeRect(raw.size(), targetSize));
}

gfx::Image imageByScalingProportionallyToSize(const gfx::Image& image, gfx::Size targetSize)
{
    if (image.isNull() || !isDrawable(targetSize))
        return {};
    gfx::Size size = fittedSize(image.size(), targetSize);
    return draw(image, size, {0, 0, size.width, size.height});
}

gfx::Image imageByScalingProportionallyToSizeAdv(const gfx::Image& image, gfx::Size targetSize)
{
    if (image.isNull() || !isDrawable(targetSize))
        return {};
    gfx::Image raw = rawPixels(image);
    gfx::Size size = fittedSize(raw.size(), targetSize);
    // Only the canvas is truncated; the picture keeps its fitted size, so its last fraction of a
    // pixel falls outside.
    return draw(raw, truncated(size), {0, 0, size.width, size.height});
}

gfx::Size sizeByScalingProportionallyToSize(const gfx::Image& image, gfx::Size targetSize)
{
    // No canvas is made here, so the target is not tested for being drawable; a zero side simply
    // gives a zero size.
    if (image.isNull())
        return {};
    return fittedSize(image.size(), targetSize);
}

gfx::Image imageByScalingToSize(const gfx::Image& image, gfx::Size targetSize)
{
    if (image.isNull() || !isDrawable(targetSize))
        return {};
    return draw(image, targetSize, {0, 0, targetSize.width, targetSize.height});
}

gfx::Image imageRotatedByDegrees(const gfx::Image& image, double degrees)
{
    // Converted before the guard, so the finite test covers the angle actually used.
    const double radians = degrees * std::numbers::pi / 180;
    if (image.isNull() || !std::isfinite(radians))
        return {};
    const gfx::Size size = image.size();
    // Absolute values keep the box's sides positive in every quadrant.
    const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    // Rounded so that quarter turns keep whole sides despite floating-point noise.
    auto clean = [](double value) { return std::round(value * 1e6) / 1e6; };
    // The box around the turned rectangle: 100x50 at 30 degrees needs about 111.6x93.3, and at 90
    // degrees exactly 50x100.
    const gfx::Size box{clean(size.width * c + size.height * s), clean(size.width * s + size.height * c)};
    gfx::BitmapCanvas canvas(box, 1);
    gfx::Painter& painter = canvas.painter();
    // The origin must move to the canvas centre before the rotation; the picture is then drawn
    // centred on that origin and so turns about its own middle.
    painter.translate(box.width / 2, box.height / 2);
    painter.rotate(radians);
    painter.drawImage(
        rawPixels(image), gfx::Rect{-size.width / 2, -size.height / 2, size.width, size.height});
    return canvas.image();
}

gfx::Image imageRotatedByRadians(const gfx::Image& image, double radians)
{
    // Goes through degrees so that both entry points share one guard and one rounding.
    return imageRotatedByDegrees(image, radians * 180 / std::numbers::pi);
}

gfx::Image addStarToThumb(const gfx::Image& image, const gfx::Image& star)
{
    if (image.isNull())
        return {};
    const gfx::Size size = image.size();
    gfx::BitmapCanvas canvas(size, 1);
    if (!star.isNull()) {
        const gfx::Size mark = star.size();
        // A star larger than the image gets a negative origin and is cropped evenly on both sides.
        canvas.painter().drawImage(
            star, gfx::Point{(size.width - mark.width) / 2, (size.height - mark.height) / 2});
    }
    return canvas.image();
}

} // namespace PV_Extensions
