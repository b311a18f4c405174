/*
 * Builds images over cairo surfaces and derives new images from them. An image points to a shared
 * Data block, null for the empty image, holding a surface, a scale, caps and animation frames.
 * Operations that change pixels go through render, which makes a surface, runs a drawing callback
 * on it and wraps the result; they read only the main surface, so frames and caps do not carry
 * over. Changing just the scale or caps makes a new Data over the same surface. Pictures looked up
 * by name are kept in a cache behind a mutex.
 */
#include "gfx/Image.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "gfx/ImageData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>
#include <string>
#include <unordered_map>

namespace gfx {

namespace detail {

// Gives a transparent surface that the caller owns, or null when a side is not positive or a limit
// is passed. The product is computed in long long so that the check itself does not overflow an
// int.
cairo_surface_t* createSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide
        || static_cast<long long>(width) * height > Image::kMaxPixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo returns an error surface rather than null, so a failure shows only in the status.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Takes over the caller's reference to the surface; a caller that wants to keep its own adds one
// first, as fromSurface does. A scale that is not positive becomes 1.
Image imageFromSurface(cairo_surface_t* surface, double scale)
{
    if (!surface)
        return {};
    cairo_surface_flush(surface);
    auto data = std::make_shared<Image::Data>();
    data->surface = surface;
    data->scale = scale > 0 ? scale : 1;
    return Image::fromData(std::move(data));
}

// The result stands for its first frame, sharing that frame's surface and scale, with the whole
// list kept beside it. A single frame comes back as a plain image without its delay.
Image animatedImage(std::vector<ImageFrame> frames)
{
    if (frames.empty())
        return {};
    if (frames.size() == 1)
        return frames.front().image;
    const Image& first = frames.front().image;
    auto data = std::make_shared<Image::Data>();
    data->surface = cairo_surface_reference(first.cairoSurface());
    data->scale = first.scale();
    data->frames = std::move(frames);
    return Image::fromData(std::move(data));
}

} // namespace detail

namespace {

// Returns 0 for a length that is NaN, not positive or over the limit; createSurface refuses that,
// so the caller ends with an empty image. 10.1 points at scale 2 is 20.2 and gives 21 pixels.
int pixels(double points, double scale)
{
    double value = points * scale;
    if (!(value > 0) || value > Image::kMaxSide)
        return 0;
    // A hair under a whole number is that number (floating-point noise), anything more rounds up.
    return static_cast<int>(std::ceil(value - 1e-6));
}

// Draws into a new pixelWidth × pixelHeight surface and wraps it as an image of `scale`.
Image render(int pixelWidth, int pixelHeight, double scale, const std::function<void(cairo_t*)>& draw)
{
    cairo_surface_t* surface = detail::createSurface(pixelWidth, pixelHeight);
    if (!surface)
        return {};
    // Callbacks run only with a usable surface, and draw in its pixels from the top left.
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    return detail::imageFromSurface(surface, scale);
}

// Paints the whole source image stretched over (0, 0, width, height) in the current user space.
void paintStretched(cairo_t* cr, const Image& image, double width, double height, cairo_filter_t filter,
    cairo_operator_t op = CAIRO_OPERATOR_OVER)
{
    cairo_save(cr);
    // Clipped before scaling, while the units are still the destination's. The clip also bounds
    // operators such as DEST_IN, which otherwise clear everything outside the source.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    cairo_scale(cr, width / image.pixelWidth(), height / image.pixelHeight());
    cairo_set_source_surface(cr, image.cairoSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Repeats the edge pixels past the border, so that filtering does not blend transparency into
    // the picture's edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, op);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

double Image::scaleForFileName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = name.find_last_of('.');
    std::string stem = name.substr(0, dot);
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0)
        return 2;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0)
        return 3;
    return 1;
}

std::optional<Image> Image::fromFile(const std::string& path, std::string* error)
{
    std::optional<std::string> bytes = base::readFile(path);
    if (!bytes) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    return decode(*bytes, scaleForFileName(path), error);
}

std::optional<Image> Image::named(std::string_view name)
{
    // Screens ask for their pictures on every layout: finding a file costs up to six stats, so what
    // was found stays, by bundle folder and name. A name not found is looked for again next time.
    // Not reset with the process state (no base::Singleton): the key names the bundle's folder, whose
    // pictures do not change while the process runs, so nothing kept can go stale.
    static std::mutex mutex;
    // Never freed, so it stays usable during static destruction.
    static auto* cache = new std::unordered_map<std::string, Image>();
    const base::Bundle& bundle = base::Bundle::main();
    std::string key = bundle.folder();
    // Keeps folder and name apart: without it, folder "a" with name "bc" and folder "ab" with name
    // "c" would share a key.
    key.push_back('\n');
    key.append(name);
    {
        // Held for the lookup and again for the store, not while the file is read and decoded. Two
        // threads may therefore load the same picture at once; emplace then keeps the one stored
        // first.
        std::lock_guard lock(mutex);
        auto it = cache->find(key);
        if (it != cache->end())
            return it->second;
    }
    std::string stem(name);
    std::string extension = "png";
    size_t dot = stem.find_last_of('.');
    // Only a known suffix, in lower case, counts as an extension: "photo.jpg" splits into "photo"
    // and "jpg", while "v1.2" stays whole and is looked up as a png.
    if (dot != std::string::npos && dot + 1 < stem.size()) {
        std::string suffix = stem.substr(dot + 1);
        if (suffix == "png" || suffix == "jpg" || suffix == "jpeg" || suffix == "gif") {
            extension = suffix;
            stem.resize(dot);
        }
    }
    std::string path = bundle.pathForResource(stem, extension);
    if (path.empty())
        return std::nullopt;
    std::optional<Image> image = fromFile(path);
    if (image) {
        std::lock_guard lock(mutex);
        cache->emplace(std::move(key), *image);
    }
    return image;
}

Image Image::solidColor(const Color& color, Size size, double scale)
{
    return render(pixels(size.width, scale), pixels(size.height, scale), scale, [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
}

Image Image::fromSurface(cairo_surface_t* surface, double scale)
{
    // The class relies on ARGB32 image surfaces: sizes come from the image surface calls and pixel
    // reads four bytes each. The added reference leaves the caller's own in place.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    return detail::imageFromSurface(cairo_surface_reference(surface), scale);
}

Size Image::size() const
{
    if (!data_)
        return {};
    // In points: 45 pixels at scale 2 measure 22.5.
    return {pixelWidth() / data_->scale, pixelHeight() / data_->scale};
}

int Image::pixelWidth() const
{
    return data_ ? cairo_image_surface_get_width(data_->surface) : 0;
}

int Image::pixelHeight() const
{
    return data_ ? cairo_image_surface_get_height(data_->surface) : 0;
}

double Image::scale() const
{
    return data_ ? data_->scale : 1;
}

Image Image::withScale(double scale) const
{
    if (!data_ || scale <= 0)
        return *this;
    auto data = std::make_shared<Data>();
    data->surface = cairo_surface_reference(data_->surface);
    data->scale = scale;
    data->stretchable = data_->stretchable;
    data->capInsets = data_->capInsets;
    // Each frame's image has a scale of its own, so it is changed along with the outer one; the
    // surfaces stay shared.
    for (const ImageFrame& frame : data_->frames)
        data->frames.push_back({frame.image.withScale(scale), frame.delay});
    return Image(std::move(data));
}

std::vector<ImageFrame> Image::frames() const
{
    if (!data_)
        return {};
    // A still image stores no list, so it is given as one frame without delay and callers can loop
    // either way.
    if (data_->frames.empty())
        return {ImageFrame{*this, 0}};
    return data_->frames;
}

bool Image::isAnimated() const
{
    return data_ && data_->frames.size() > 1;
}

double Image::duration() const
{
    double total = 0;
    if (data_) {
        for (const ImageFrame& frame : data_->frames)
            total += frame.delay;
    }
    return total;
}

Image Image::scaledTo(Size size, InterpolationQuality quality, double scale) const
{
    if (!data_)
        return {};
    int width = pixels(size.width, scale), height = pixels(size.height, scale);
    return render(width, height, scale,
        [&](cairo_t* cr) { paintStretched(cr, *this, width, height, detail::filterFor(quality)); });
}

Image Image::cropped(const Rect& pixelRect) const
{
    if (!data_)
        return {};
    // Grown to whole pixels, then cut to the image: x 1.5 with width 3 ends at 4.5, so it becomes
    // 1 to 5, four pixels.
    Rect bounds = pixelRect.standardized().integral().intersection(Rect(0, 0, pixelWidth(), pixelHeight()));
    if (bounds.isEmpty())
        return {};
    return render(static_cast<int>(bounds.width()), static_cast<int>(bounds.height()), 1, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, data_->surface, -bounds.x(), -bounds.y());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
}

Image Image::rotated(double radians) const
{
    if (!data_ || !std::isfinite(radians))
        return {};
    double w = pixelWidth(), h = pixelHeight();
    // The sides of the box around the turned image: 40 × 20 after a quarter turn has c = 0 and s =
    // 1, giving 20 × 40.
    double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    // Rounded first so that quarter turns come out exact despite floating-point noise.
    int width = static_cast<int>(std::ceil(std::round((w * c + h * s) * 1e6) / 1e6));
    int height = static_cast<int>(std::ceil(std::round((w * s + h * c) * 1e6) / 1e6));
    return render(width, height, 1, [&](cairo_t* cr) {
        // The source meets these steps in reverse: centred on the origin, turned, then moved to
        // the middle of the new surface. With y growing downwards, positive angles turn clockwise.
        cairo_translate(cr, width / 2.0, height / 2.0);
        cairo_rotate(cr, radians);
        cairo_set_source_surface(cr, data_->surface, -w / 2, -h / 2);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    });
}

Image Image::flipped(bool horizontally, bool vertically) const
{
    if (!data_)
        return {};
    int width = pixelWidth(), height = pixelHeight();
    return render(width, height, data_->scale, [&](cairo_t* cr) {
        // Mirroring sends x to −x, off the surface, and the shift brings it back: at width 10, the
        // source's left edge lands on 10 and its right edge on 0.
        cairo_translate(cr, horizontally ? width : 0, vertically ? height : 0);
        cairo_scale(cr, horizontally ? -1 : 1, vertically ? -1 : 1);
        cairo_set_source_surface(cr, data_->surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    });
}

Image Image::tinted(const Color& color, BlendMode mode, double scale) const
{
    if (!data_)
        return {};
    // A scale that is not positive means the image's own.
    if (scale <= 0)
        scale = data_->scale;
    Size points = size();
    int width = pixels(points.width, scale), height = pixels(points.height, scale);
    return render(width, height, scale, [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
        // The colour goes down first, as the destination that the picture is then blended onto.
        cairo_paint(cr);
        paintStretched(cr, *this, width, height, CAIRO_FILTER_GOOD, detail::operatorFor(mode));
        // DestinationIn has already cut the colour to the picture's shape, and a second pass would
        // apply the alpha twice, turning 0.5 into 0.25. The other modes can leave colour over the
        // whole rectangle, so they need the cut.
        if (mode != BlendMode::DestinationIn)
            paintStretched(cr, *this, width, height, CAIRO_FILTER_GOOD, CAIRO_OPERATOR_DEST_IN);
    });
}

Image Image::circleClipped() const
{
    if (!data_)
        return {};
    Size points = size();
    // One pixel per point, whatever the source's scale: 80 pixels at scale 2 give 40.
    int width = pixels(points.width, 1), height = pixels(points.height, 1);
    return render(width, height, 1, [&](cairo_t* cr) {
        // A unit circle under this scaling becomes an ellipse touching all four sides. Restoring
        // resets the matrix but keeps the path, which is not part of cairo's saved state, so the
        // picture is then painted in plain pixels.
        cairo_save(cr);
        cairo_translate(cr, width / 2.0, height / 2.0);
        cairo_scale(cr, width / 2.0, height / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(cr);
        cairo_clip(cr);
        paintStretched(cr, *this, width, height, CAIRO_FILTER_GOOD);
    });
}

Image Image::stretchable(const EdgeInsets& capInsets) const
{
    if (!data_)
        return {};
    // Takes no frames along, so the result is a still.
    auto data = std::make_shared<Data>();
    data->surface = cairo_surface_reference(data_->surface);
    data->scale = data_->scale;
    data->stretchable = true;
    data->capInsets = capInsets;
    return Image(std::move(data));
}

// The same pixels, whatever scale or caps each copy draws them with.
bool Image::sharesPixelsWith(const Image& other) const
{
    // Two empty images count as sharing; an empty one and a real one do not.
    if (!data_ || !other.data_)
        return data_ == other.data_;
    return data_->surface == other.data_->surface;
}

bool Image::isStretchable() const
{
    return data_ && data_->stretchable;
}

EdgeInsets Image::capInsets() const
{
    return data_ ? data_->capInsets : EdgeInsets{};
}

Color Image::pixel(int x, int y) const
{
    if (!data_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return Color::clear();
    const unsigned char* bytes = cairo_image_surface_get_data(data_->surface);
    int stride = cairo_image_surface_get_stride(data_->surface);
    // Rows lie stride bytes apart, which can be more than the width needs. A pixel is one 32-bit
    // word in the machine's byte order, so it is read whole.
    uint32_t value = *reinterpret_cast<const uint32_t*>(bytes + static_cast<size_t>(y) * stride + x * 4);
    uint8_t channels[4];
    detail::unpremultiply(value, channels);
    // The bytes come as alpha, red, green, blue.
    return Color::rgb(channels[1], channels[2], channels[3], channels[0] / 255.0);
}

cairo_surface_t* Image::cairoSurface() const
{
    // Borrowed: whoever keeps the surface beyond the image's life adds a reference, as
    // animatedImage does.
    return data_ ? data_->surface : nullptr;
}

} // namespace gfx
