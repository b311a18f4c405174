#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/GraphicsTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

class Image;

struct ImageFrame;

// An immutable bitmap: premultiplied ARGB32 pixels (cairo's image format) with a scale, so that its
// size in points is its pixel size divided by the scale. Copies share the pixels. An animated GIF
// is the first frame plus the list of all frames with their delays. A default-constructed image is
// null. Images may be made and used on any thread.
class Image {
public:
    // Each side at most this many pixels, and at most kMaxPixels pixels in all (for an animation: in
    // all frames together), so hostile headers cannot ask for gigabytes.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 64LL * 1024 * 1024;

    Image() = default;

    // PNG, JPEG or GIF bytes. Never throws and never crashes on bad bytes: nullopt, with the reason
    // in `error` when given.
    static std::optional<Image> decode(
        std::string_view bytes, double scale = 1.0, std::string* error = nullptr);
    // A file; its scale is 2 or 3 when the name ends in "@2x" or "@3x" before the extension.
    static std::optional<Image> fromFile(const std::string& path, std::string* error = nullptr);
    // The scale fromFile gives a file of this name.
    static double scaleForFileName(const std::string& path);
    // An image resource of the bundle by name ("f001", "nm.png"), preferring "@2x" files; cached.
    // Main thread only.
    static std::optional<Image> named(std::string_view name);
    // A size × scale bitmap filled with the colour.
    static Image solidColor(const Color& color, Size size, double scale = 1.0);
    // Takes a reference to an ARGB32 image surface.
    static Image fromSurface(cairo_surface_t* surface, double scale = 1.0);

    bool isNull() const { return !data_; }
    explicit operator bool() const { return data_ != nullptr; }
    // True when both draw the same pixels: copies, or one remade from the other with another scale or
    // caps.
    bool sharesPixelsWith(const Image& other) const;

    Size size() const;
    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const;
    // The same pixels with another scale.
    Image withScale(double scale) const;

    // Every frame of an animation with its delay in seconds; one frame (delay 0) for a still image.
    std::vector<ImageFrame> frames() const;
    bool isAnimated() const;
    // The sum of the frame delays.
    double duration() const;

    std::optional<std::string> pngData() const;
    // quality 0…1; transparent pixels come out black.
    std::optional<std::string> jpegData(double quality) const;

    // A copy drawn into `size` points at `scale`.
    Image scaledTo(
        Size size, InterpolationQuality quality = InterpolationQuality::High, double scale = 1.0) const;
    // The pixels inside a rectangle in pixel coordinates (clamped to the image); scale 1.
    Image cropped(const Rect& pixelRect) const;
    // Turned about its centre on a canvas just large enough; scale 1.
    Image rotated(double radians) const;
    Image flipped(bool horizontally, bool vertically) const;
    // Fills a canvas of the image's size with the colour and draws the image over it with the blend
    // mode; when that is not DestinationIn, the image is drawn a second time with DestinationIn, so
    // the result keeps the image's transparency. `scale` 0 keeps the image's own scale.
    Image tinted(const Color& color, BlendMode mode = BlendMode::DestinationIn, double scale = 0) const;
    // Clipped to the ellipse inscribed in its rectangle; scale 1.
    Image circleClipped() const;

    // A stretchable image: drawn into a rectangle, the corners keep their size, the edges stretch
    // along and the middle stretches both ways.
    Image stretchable(const EdgeInsets& capInsets) const;
    bool isStretchable() const;
    EdgeInsets capInsets() const;

    // The unpremultiplied colour of a pixel; clear outside the image.
    Color pixel(int x, int y) const;
    // The ARGB32 image surface (owned by the image); nullptr for a null image.
    cairo_surface_t* cairoSurface() const;

    // Inside gfx: what the image holds.
    struct Data;
    static Image fromData(std::shared_ptr<const Data> data) { return Image(std::move(data)); }

private:
    explicit Image(std::shared_ptr<const Data> data)
        : data_(std::move(data))
    {
    }
    std::shared_ptr<const Data> data_;
};

struct ImageFrame {
    Image image;
    double delay = 0;
};

} // namespace gfx
