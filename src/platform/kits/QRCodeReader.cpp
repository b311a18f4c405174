#include "kits/QRCodeReader.h"

#include "base/Log.h"
#include "base/ModuleLibrary.h"
#include "kits/zbar/ZbarReader.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kits {

namespace {

// One byte of grey per pixel (what the decoder reads) of the part of the picture the normalised
// region covers, laid on white.
std::vector<unsigned char> qrGreyPixels(
    const gfx::Image& picture, const gfx::Rect& region, int& width, int& height)
{
    cairo_surface_t* surface = picture.cairoSurface();
    if (!surface)
        return {};
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int fullWidth = cairo_image_surface_get_width(surface);
    const int fullHeight = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || fullWidth <= 0 || fullHeight <= 0)
        return {};
    auto clampTo = [](double v, int limit) {
        if (!(v > 0))
            return 0;
        return v >= limit ? limit : static_cast<int>(std::lround(v));
    };
    const int left = clampTo(region.x() * fullWidth, fullWidth);
    const int top = clampTo(region.y() * fullHeight, fullHeight);
    const int right = clampTo((region.x() + region.width()) * fullWidth, fullWidth);
    const int bottom = clampTo((region.y() + region.height()) * fullHeight, fullHeight);
    width = right - left;
    height = bottom - top;
    if (width <= 0 || height <= 0)
        return {};
    std::vector<unsigned char> grey(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row
            = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y + top) * stride) + left;
        unsigned char* out = grey.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // Premultiplied: over white, each channel gains what the alpha leaves.
            const uint32_t r = ((p >> 16) & 0xff) + 255 - a;
            const uint32_t g = ((p >> 8) & 0xff) + 255 - a;
            const uint32_t b = (p & 0xff) + 255 - a;
            out[x] = static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000);
        }
    }
    return grey;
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

std::vector<std::string> decodeQRCodes(const gfx::Image& picture)
{
    return decodeQRCodes(picture, gfx::Rect{0, 0, 1, 1});
}

std::vector<std::string> decodeQRCodes(const gfx::Image& picture, const gfx::Rect& region)
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> grey = qrGreyPixels(picture, region, width, height);
    if (grey.empty())
        return {};

    ReadQRCodes read = readQRCodes();
    if (!read)
        return {};
    std::vector<std::string> texts;
    read(grey.data(), width, height, &texts);
    return texts;
}

} // namespace kits
