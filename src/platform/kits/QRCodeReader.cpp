#include "kits/QRCodeReader.h"

#include <cairo.h>
#include <zbar.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kits {

namespace {

// One byte of grey per pixel (what the decoder reads), the picture laid on white.
std::vector<unsigned char> qrGreyPixels(const gfx::Image& picture, int& width, int& height)
{
    cairo_surface_t* surface = picture.cairoSurface();
    if (!surface)
        return {};
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || width <= 0 || height <= 0)
        return {};
    std::vector<unsigned char> grey(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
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

struct QRScannerFree {
    void operator()(zbar::zbar_image_scanner_t* scanner) const { zbar::zbar_image_scanner_destroy(scanner); }
};
struct QRImageFree {
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

} // namespace

std::vector<std::string> decodeQRCodes(const gfx::Image& picture)
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> grey = qrGreyPixels(picture, width, height);
    if (grey.empty())
        return {};

    std::unique_ptr<zbar::zbar_image_scanner_t, QRScannerFree> scanner(zbar::zbar_image_scanner_create());
    std::unique_ptr<zbar::zbar_image_t, QRImageFree> image(zbar::zbar_image_create());
    if (!scanner || !image)
        return {};
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The bytes stay ours: no cleanup handler, and they outlive the image.
    zbar::zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0)
        return {};

    std::vector<std::string> texts;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE)
            continue;
        const char* data = zbar::zbar_symbol_get_data(symbol);
        texts.emplace_back(data ? data : "", data ? zbar::zbar_symbol_get_data_length(symbol) : 0);
    }
    return texts;
}

} // namespace kits
