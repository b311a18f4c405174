/*
 * Encodes a text with libqrencode and paints its dark modules with cairo as black squares on a
 * white canvas, for tests that need a QR code to read.
 */
#include "support/QRPicture.h"

#include <cairo.h>
#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace velmora::test {

gfx::Image qrPicture(
    const std::string& text, int module, int left, int top, int canvasWidth, int canvasHeight)
{
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    // The quiet zone lies on both sides: a code 21 modules wide at 4 pixels each gives quiet = 16
    // and side = 84 + 32 = 116.
    const int quiet = 4 * module;
    const int side = code->width * module + 2 * quiet;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, std::max(left + side, canvasWidth), std::max(top + side, canvasHeight));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The low bit of each module is its colour.
            if (code->data[y * code->width + x] & 1)
                cairo_rectangle(cr, left + quiet + x * module, top + quiet + y * module, module, module);
        }
    }
    // The loops only gather squares into one path; this single fill paints them all.
    cairo_fill(cr);
    cairo_destroy(cr);
    gfx::Image picture = gfx::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return picture;
}

} // namespace velmora::test
