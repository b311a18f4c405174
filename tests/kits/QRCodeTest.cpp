#include "kits/Camera.h"
#include "kits/CodeCaptureSession.h"
#include "kits/QRCodeReader.h"

#include "base/Files.h"
#include "support/QRPicture.h"
#include "support/VelmoraTest.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using velmora::test::qrPicture;
using velmora::test::VelmoraTest;

using Codes = std::vector<std::string>;

// `picture` drawn over a canvas of `size` pixels at (`left`, `top`), the rest of it `background`.
gfx::Image placed(const gfx::Image& picture, int size, int left, int top, bool transparent)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    if (!transparent) {
        cairo_set_source_rgb(cr, 0.55, 0.6, 0.7);
        cairo_paint(cr);
    }
    cairo_set_source_surface(cr, picture.cairoSurface(), left, top);
    cairo_paint(cr);
    cairo_destroy(cr);
    gfx::Image out = gfx::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return out;
}

TEST(QRCodeReaderTest, ReadsTheTextOfEveryQRCodeOfAPicture)
{
    const std::string longText(600, 'x');
    struct Case {
        const char* name;
        gfx::Image picture;
        Codes codes;
    };
    const Case cases[] = {
        {"address", qrPicture("https://example.org/a?b=1&c=2"), {"https://example.org/a?b=1&c=2"}},
        {"small modules", qrPicture("hello", 2), {"hello"}},
        {"long text", qrPicture(longText, 2), {longText}},
        {"Chinese in UTF-8", qrPicture("会员卡 7 号：扫码入群"), {"会员卡 7 号：扫码入群"}},
        {"quotes and breaks", qrPicture("a\"b'c\\d\ne</script>"), {"a\"b'c\\d\ne</script>"}},
        {"off centre on a photo", placed(qrPicture("card 7"), 600, 310, 45, false), {"card 7"}},
        {"on a transparent canvas", placed(qrPicture("clear", 3, 0, 0), 300, 20, 20, true), {"clear"}},
        {"plain colour", gfx::Image::solidColor(gfx::Color{0.2, 0.4, 0.6, 1}, {120, 80}), {}},
        {"null picture", gfx::Image(), {}},
        {"one pixel", gfx::Image::solidColor(gfx::Color{0, 0, 0, 1}, {1, 1}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kits::decodeQRCodes(c.picture), c.codes);
    }
}

TEST(QRCodeReaderTest, ReadsTwoCodesSideBySide)
{
    gfx::Image left = qrPicture("left", 3);
    gfx::Image right = qrPicture("right", 3);
    const int side = left.pixelWidth();
    cairo_surface_t* surface
        = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * side + right.pixelWidth(), 2 * side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, left.cairoSurface(), 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, right.cairoSurface(), 2 * side, side);
    cairo_paint(cr);
    cairo_destroy(cr);
    gfx::Image both = gfx::Image::fromSurface(surface);
    cairo_surface_destroy(surface);

    Codes codes = kits::decodeQRCodes(both);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (Codes{"left", "right"}));
}

class CodeCaptureTest : public VelmoraTest {
protected:
    std::string writePhoto(const std::string& name, const std::string& bytes)
    {
        std::string path = home() + "/" + name;
        EXPECT_TRUE(base::writeFileAtomically(path, bytes));
        return path;
    }
    // Starts `session` over the photo and lets it finish.
    void capture(kits::CodeCaptureSession& session)
    {
        pictures = 0;
        reports.clear();
        session.setPictureHandler([this](const gfx::Image&) { ++pictures; });
        session.setCodesHandler([this](const Codes& codes) { reports.push_back(codes); });
        started = session.startRunning();
        waitUntilIdle();
    }

    int pictures = 0;
    std::vector<Codes> reports;
    bool started = false;
};

TEST_F(CodeCaptureTest, TheLocalCameraShowsItsPictureAndReportsItsCodesOnTheMainLoop)
{
    kits::CodeCaptureSession session;
    capture(session);
    EXPECT_FALSE(started) << "no camera";
    EXPECT_FALSE(session.isRunning());

    kits::Camera::shared().setPhotoPath(writePhoto("qr.png", *qrPicture("https://example.org/q").pngData()));
    session.setCodesHandler([this](const Codes& codes) { reports.push_back(codes); });
    ASSERT_TRUE(session.startRunning());
    EXPECT_TRUE(reports.empty()) << "nothing is reported from inside the start";
    waitUntilIdle();
    EXPECT_EQ(reports, std::vector<Codes>{{"https://example.org/q"}});

    // The sample camera's QR picture, which `./run --camera` shows.
    kits::CodeCaptureSession sample;
    kits::Camera::shared().setPhotoPath(
        std::string(std::getenv("VELMORA_RESOURCES")) + "/sample/camera/qr.png");
    capture(sample);
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(reports, std::vector<Codes>{{"Velmora member card No. 20001"}});

    struct Case {
        const char* name;
        std::string bytes;
        int pictures;
        size_t reports;
    };
    const Case cases[] = {
        {"a photo without a code", *gfx::Image::solidColor(gfx::Color{1, 0, 0, 1}, {64, 48}).pngData(), 1, 0},
        {"not a picture", "not a picture", 0, 0},
        {"a code", *qrPicture("again").pngData(), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kits::CodeCaptureSession other;
        kits::Camera::shared().setPhotoPath(writePhoto("photo.png", c.bytes));
        capture(other);
        EXPECT_TRUE(started);
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(reports.size(), c.reports);
    }
}

TEST_F(CodeCaptureTest, TheCameraShowsItsPictureAtOnceAndReadsTheCodeAfterItsDelay)
{
    kits::Camera::shared().setPhotoPath(writePhoto("qr.png", *qrPicture("focused").pngData()));
    kits::Camera::shared().setReadDelay(1.0);
    kits::CodeCaptureSession session;
    capture(session);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(reports.empty());
    advance(0.9);
    EXPECT_TRUE(reports.empty());
    advance(0.2);
    EXPECT_EQ(reports, std::vector<Codes>{{"focused"}});

    // Stopped while it looks: nothing comes.
    kits::CodeCaptureSession stopped;
    capture(stopped);
    stopped.stopRunning();
    advance(2);
    EXPECT_TRUE(reports.empty());
    {
        kits::CodeCaptureSession dropped;
        capture(dropped);
    }
    advance(2);
    EXPECT_TRUE(reports.empty());
    kits::Camera::shared().setReadDelay(0);
}

TEST_F(CodeCaptureTest, AStoppedOrDroppedSessionReportsNothing)
{
    kits::Camera::shared().setPhotoPath(writePhoto("qr.png", *qrPicture("late").pngData()));
    kits::CodeCaptureSession session;
    session.setPictureHandler([this](const gfx::Image&) { ++pictures; });
    session.setCodesHandler([this](const Codes& codes) { reports.push_back(codes); });
    ASSERT_TRUE(session.startRunning());
    session.stopRunning();
    EXPECT_FALSE(session.isRunning());
    waitUntilIdle();
    EXPECT_EQ(pictures, 0);
    EXPECT_TRUE(reports.empty());

    {
        kits::CodeCaptureSession dropped;
        dropped.setCodesHandler([this](const Codes& codes) { reports.push_back(codes); });
        ASSERT_TRUE(dropped.startRunning());
    }
    waitUntilIdle();
    EXPECT_TRUE(reports.empty());

    // A handler may stop the session it is told by.
    session.setPictureHandler([&session](const gfx::Image&) { session.stopRunning(); });
    ASSERT_TRUE(session.startRunning());
    waitUntilIdle();
    EXPECT_TRUE(reports.empty());
}

} // namespace
