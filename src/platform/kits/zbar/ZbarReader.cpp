// The QR decoder module: zbar and the libraries under it (video capture, X11, D-Bus) are loaded by the
// first picture read, not by every launch.
#include "kits/zbar/ZbarReader.h"

#include <zbar.h>

#include <memory>

namespace {

struct ScannerFree {
    void operator()(zbar::zbar_image_scanner_t* scanner) const { zbar::zbar_image_scanner_destroy(scanner); }
};
struct ImageFree {
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void velmora_zbar_read_qr_codes(
    const unsigned char* grey, int width, int height, std::vector<std::string>* texts)
{
    // A scanner sets up its decoders' tables when made: each thread keeps one for all its pictures (a
    // scan starts from a clean state, and results are not cached across pictures by default).
    thread_local std::unique_ptr<zbar::zbar_image_scanner_t, ScannerFree> scanner = [] {
        std::unique_ptr<zbar::zbar_image_scanner_t, ScannerFree> made(zbar::zbar_image_scanner_create());
        if (made) {
            zbar::zbar_image_scanner_set_config(made.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
            zbar::zbar_image_scanner_set_config(made.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
        }
        return made;
    }();
    std::unique_ptr<zbar::zbar_image_t, ImageFree> image(zbar::zbar_image_create());
    if (!scanner || !image)
        return;
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The bytes stay the caller's: no cleanup handler, and they outlive the image.
    zbar::zbar_image_set_data(
        image.get(), grey, static_cast<unsigned long>(width) * static_cast<unsigned long>(height), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0)
        return;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE)
            continue;
        const char* data = zbar::zbar_symbol_get_data(symbol);
        texts->emplace_back(data ? data : "", data ? zbar::zbar_symbol_get_data_length(symbol) : 0);
    }
}
