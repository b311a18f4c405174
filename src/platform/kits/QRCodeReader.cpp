#include "kits/QRCodeReader.h"

#include "base/Log.h"
#include "base/ModuleLibrary.h"
#include "kits/zbar/ZbarReader.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kits {

namespace {

// The pixels of `size` that a normalised region covers: [begin, end) across it, clamped.
struct Span {
    int begin = 0;
    int end = 0;
};
Span spanOf(double from, double length, int size)
{
    auto clampTo = [size](double v) {
        if (!(v > 0))
            return 0;
        return v >= size ? size : static_cast<int>(std::lround(v));
    };
    return {clampTo(from * size), clampTo((from + length) * size)};
}

using ReadQRCodes = decltype(&velmora_zbar_read_qr_codes);

// The decoder module's entry, loaded by the first picture read (from any thread); null when the
// module cannot be loaded (said once), and pictures then read as holding no code.
ReadQRCodes readQRCodes()
{
    static const ReadQRCodes read = [] {
        base::ModuleLibrary library(VELMORA_ZBAR_MODULE);
        auto entry = library.entry<ReadQRCodes>("velmora_zbar_read_qr_codes");
        if (!entry)
            base::log(base::LogLevel::Warning, "QR reader: no decoder (", library.error(), ")");
        return entry;
    }();
    return read;
}

} // namespace

GreyPlane greyPlane(const gfx::Image& picture, const gfx::Rect& region)
{
    GreyPlane grey;
    cairo_surface_t* surface = picture.cairoSurface();
    if (!surface)
        return grey;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int fullWidth = cairo_image_surface_get_width(surface);
    const int fullHeight = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || fullWidth <= 0 || fullHeight <= 0)
        return grey;
    const Span across = spanOf(region.x(), region.width(), fullWidth);
    const Span down = spanOf(region.y(), region.height(), fullHeight);
    if (across.end <= across.begin || down.end <= down.begin)
        return grey;
    grey.width = across.end - across.begin;
    grey.height = down.end - down.begin;
    grey.pixels.resize(static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height));
    for (int y = 0; y < grey.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y + down.begin) * stride)
            + across.begin;
        unsigned char* out = grey.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(grey.width);
        for (int x = 0; x < grey.width; ++x) {
            const uint32_t p = row[x];
            // Premultiplied: over white, each channel gains what the alpha leaves.
            const uint32_t white = 255 - (p >> 24);
            const uint32_t r = ((p >> 16) & 0xff) + white;
            const uint32_t g = ((p >> 8) & 0xff) + white;
            const uint32_t b = (p & 0xff) + white;
            // Luma weights (0.299, 0.587, 0.114) in 65536ths that add up to one: a shift instead of
            // a division, so that the loop runs many pixels at a time.
            out[x] = static_cast<unsigned char>((r * 19595 + g * 38470 + b * 7471 + 32768) >> 16);
        }
    }
    return grey;
}

std::vector<std::string> decodeQRCodes(const gfx::Image& picture)
{
    return decodeQRCodes(picture, gfx::Rect{0, 0, 1, 1});
}

std::vector<std::string> decodeQRCodes(const gfx::Image& picture, const gfx::Rect& region)
{
    // Only the region is turned grey.
    return decodeQRCodes(greyPlane(picture, region), gfx::Rect{0, 0, 1, 1});
}

std::vector<std::string> decodeQRCodes(const GreyPlane& grey, const gfx::Rect& region)
{
    if (grey.width <= 0 || grey.height <= 0
        || grey.pixels.size() < static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height))
        return {};
    const Span across = spanOf(region.x(), region.width(), grey.width);
    const Span down = spanOf(region.y(), region.height(), grey.height);
    const int width = across.end - across.begin;
    const int height = down.end - down.begin;
    if (width <= 0 || height <= 0)
        return {};
    ReadQRCodes read = readQRCodes();
    if (!read)
        return {};
    std::vector<std::string> texts;
    if (width == grey.width && height == grey.height) {
        read(grey.pixels.data(), width, height, &texts);
        return texts;
    }
    // The decoder reads packed rows: the region's are copied out.
    std::vector<unsigned char> part(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(part.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
            grey.pixels.data() + static_cast<size_t>(y + down.begin) * static_cast<size_t>(grey.width)
                + across.begin,
            static_cast<size_t>(width));
    read(part.data(), width, height, &texts);
    return texts;
}

} // namespace kits
