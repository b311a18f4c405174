// The scanner's read of a camera picture. "qr-decode": a 640 × 480 picture file holding a QR code
// goes through the capture session as the scanner runs it (the file read and decoded, the scanner's
// rectangle of interest taken in grey, the code read and handed to the main loop, no read delay) to
// the codes handler. The anchor is zbar_scan_image on the same grey pixels of the same region.
#include "discover/scan/ScanViewController.h"

#include "kits/Camera.h"
#include "kits/CodeCaptureSession.h"

#include "base/Files.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "support/QRPicture.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <zbar.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qr_decode_bench {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const std::string kText = "https://velmora.example/thread-4187-1-1.html";

// The grey of the region as a camera's luma plane would give it.
struct GreyRegion {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

GreyRegion greyRegion(const gfx::Image& picture, const gfx::Rect& region)
{
    GreyRegion out;
    cairo_surface_t* surface = picture.cairoSurface();
    if (!surface)
        return out;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int left = static_cast<int>(std::lround(region.x() * kWidth));
    const int top = static_cast<int>(std::lround(region.y() * kHeight));
    out.width = static_cast<int>(std::lround((region.x() + region.width()) * kWidth)) - left;
    out.height = static_cast<int>(std::lround((region.y() + region.height()) * kHeight)) - top;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        const auto* row
            = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y + top) * stride) + left;
        for (int x = 0; x < out.width; ++x) {
            const uint32_t p = row[x];
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)]
                = static_cast<unsigned char>(
                    (((p >> 16) & 0xff) * 299 + ((p >> 8) & 0xff) * 587 + (p & 0xff) * 114) / 1000);
        }
    }
    return out;
}

struct ScannerFree {
    void operator()(zbar::zbar_image_scanner_t* scanner) const { zbar::zbar_image_scanner_destroy(scanner); }
};

const bench::Pair kQrDecode("qr-decode", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    // The code in the middle of the frame, as a member holds it up to the camera.
    const gfx::Image code = velmora::test::qrPicture(kText, 6);
    if (code.pixelWidth() <= 0 || code.pixelWidth() > kHeight)
        return bench::Sides{{}, {}, "no code picture"};
    const int side = code.pixelWidth();
    const gfx::Image picture
        = velmora::test::qrPicture(kText, 6, (kWidth - side) / 2, (kHeight - side) / 2, kWidth, kHeight);
    const std::string path = bench::temporaryHome() + "/qr-camera.png";
    const auto png = picture.pngData();
    if (!png || !base::writeFileAtomically(path, *png))
        return bench::Sides{{}, {}, "cannot write the camera picture"};
    kits::Camera::shared().setPhotoPath(path);
    kits::Camera::shared().setReadDelay(0);
    // The camera goes with the pair.
    std::shared_ptr<void> camera(nullptr, [](void*) { kits::Camera::shared().setPhotoPath({}); });

    auto grey = std::make_shared<GreyRegion>(greyRegion(picture, ScanViewController::kRectOfInterest));
    std::shared_ptr<zbar::zbar_image_scanner_t> scanner(zbar::zbar_image_scanner_create(), ScannerFree());
    if (grey->pixels.empty() || !scanner)
        return bench::Sides{{}, {}, "no grey region or scanner"};
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);

    return bench::Sides{[camera] {
                            kits::CodeCaptureSession session;
                            session.setRectOfInterest(ScanViewController::kRectOfInterest);
                            bool read = false;
                            bool done = false;
                            session.setCodesHandler([&](const std::vector<std::string>& codes) {
                                read = codes.size() == 1 && codes[0] == kText;
                                done = true;
                            });
                            if (!session.startRunning())
                                return false;
                            base::RunLoop::main().runUntil([&] { return done; }, 10);
                            session.stopRunning();
                            return read;
                        },
        [grey, scanner] {
            zbar::zbar_image_t* image = zbar::zbar_image_create();
            zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
            zbar::zbar_image_set_size(
                image, static_cast<unsigned>(grey->width), static_cast<unsigned>(grey->height));
            zbar::zbar_image_set_data(image, grey->pixels.data(), grey->pixels.size(), nullptr);
            bool read = false;
            if (zbar::zbar_scan_image(scanner.get(), image) > 0) {
                const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image);
                read = symbol && zbar::zbar_symbol_get_data(symbol) == kText;
            }
            zbar::zbar_image_destroy(image);
            return read;
        }};
});

} // namespace

} // namespace qr_decode_bench
