/*
 * Turns one image into another form: stretchable, cut to an oval, or stored as a JPEG. The
 * functions are independent and keep no state between calls. Failure travels in the result, as
 * nullopt or a default-constructed image, so callers check what they get back.
 */
#include "core/util/Category.h"

#include "core/crypto/MyMD5.h"

#include "base/Dates.h"
#include "base/Files.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace Category {

std::optional<gfx::Image> imageNamed(std::string_view name, double leftCapWidth, double topCapHeight)
{
    std::optional<gfx::Image> image = gfx::Image::named(name);
    if (!image)
        return std::nullopt;
    // NaN and infinity count as 0, negatives are raised to 0, and fractions are cut: 10.7 gives
    // 10.
    double left = std::isfinite(leftCapWidth) ? std::max(0.0, std::trunc(leftCapWidth)) : 0;
    double top = std::isfinite(topCapHeight) ? std::max(0.0, std::trunc(topCapHeight)) : 0;
    gfx::Size size = image->size();
    gfx::EdgeInsets caps;
    caps.left = std::min(left, size.width);
    caps.top = std::min(top, size.height);
    // For a width of 40 and a left cap of 10 the right cap is 40 - 10 - 1 = 29. A cap of 0 leaves
    // both edges of that axis at 0.
    caps.right = left > 0 ? std::max(0.0, size.width - caps.left - 1) : 0;
    caps.bottom = top > 0 ? std::max(0.0, size.height - caps.top - 1) : 0;
    return image->stretchable(caps);
}

gfx::Image roundCorners(const gfx::Image& image)
{
    if (image.isNull())
        return {};
    gfx::Size size = image.size();
    double width = std::trunc(size.width);
    double height = std::trunc(size.height);
    if (width < 1 || height < 1)
        return {};
    gfx::BitmapCanvas canvas({width, height});
    gfx::Rect rect({0, 0}, {width, height});
    auto halfWidth = static_cast<long>(width) / 2;
    auto halfHeight = static_cast<long>(height) / 2;
    // Whole-number halves: a side of 1 gives 0, which skips the clip. The clip must be set before
    // the drawing it limits.
    if (halfWidth > 0 && halfHeight > 0)
        canvas.painter().clip(gfx::Path::ellipse(rect));
    canvas.painter().drawImage(image, rect);
    return canvas.image();
}

std::optional<std::string> saveToFile(const gfx::Image& image)
{
    std::optional<std::string> jpeg = image.jpegData(1.0);
    if (!jpeg)
        return std::nullopt;
    // The random number keeps apart the names of two saves made within one second.
    char seed[64];
    std::snprintf(
        seed, sizeof seed, "%.0f%d", base::secondsSince1970(), static_cast<int>(std::random_device()()));
    std::string path = base::documentsFolder() + "/Caches/" + MyMD5::md5(seed) + ".jpg";
    // The folder is not created: a missing folder is a failed write, reported as one.
    if (!base::writeFileAtomically(path, *jpeg))
        return std::nullopt;
    return path;
}

} // namespace Category
