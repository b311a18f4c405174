/*
 * Checks the reading of QR codes from pictures, the decoding of camera photos from files, and the
 * capture session that joins the two. Drawn codes are first decoded directly, from a whole picture
 * or a region of it. Photo files are then rewritten to see when a kept decode may be used again.
 * Last, sessions are started over a photo, and their picture and codes come back through handlers
 * once the loop runs. The camera is shared, so its photo path and read delay must be set before a
 * session starts.
 */
#include "kits/Camera.h"
#include "kits/CodeCaptureSession.h"
#include "kits/QRCodeReader.h"

#include "base/Files.h"
#include "support/QRPicture.h"
#include "support/VelmoraTest.h"

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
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
    // A new ARGB32 surface starts with all its pixels clear, so leaving out the paint is what
    // makes the canvas transparent.
    if (!transparent) {
        cairo_set_source_rgb(cr, 0.55, 0.6, 0.7);
        cairo_paint(cr);
    }
    cairo_set_source_surface(cr, picture.cairoSurface(), left, top);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The image is made after the context is gone and before this function gives up its own
    // reference to the surface.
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
    // Whole lists are compared, so a code read twice fails as surely as a missing one. The last
    // three pictures hold no code and must give an empty list, not an error.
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
    // The canvas is measured in widths of the left code. If that is 100 pixels, the right code
    // starts at (200, 100), which leaves a white gap 100 pixels wide between them and sets it
    // lower than the left one.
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
    // Sorted because the test does not depend on the order in which the codes are found.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (Codes{"left", "right"}));
}

TEST(QRCodeReaderTest, AGreyPlaneReadsOnlyInsideTheRegion)
{
    // A 300 × 300 photo with the code in its upper left quarter.
    const gfx::Image photo = placed(qrPicture("corner", 2), 300, 10, 10, false);
    const kits::GreyPlane grey = kits::greyPlane(photo);
    ASSERT_EQ(grey.width, 300);
    ASSERT_EQ(grey.height, 300);
    struct Case {
        const char* name;
        gfx::Rect region;
        Codes codes;
    };
    // Regions are fractions of the picture's width and height. The one reaching past the edges
    // runs from -0.5 to 0.7 both ways, so within the 300 pixels it covers 0 to 210 and still holds
    // the code. An empty region, or one wholly outside, reads nothing.
    const Case cases[] = {
        {"whole picture", {0, 0, 1, 1}, {"corner"}},
        {"upper left quarter", {0, 0, 0.5, 0.5}, {"corner"}},
        {"lower right quarter", {0.5, 0.5, 0.5, 0.5}, {}},
        {"right half", {0.5, 0, 0.5, 1}, {}},
        {"reaching past the edges", {-0.5, -0.5, 1.2, 1.2}, {"corner"}},
        {"empty", {0.2, 0.2, 0, 0}, {}},
        {"outside", {1.5, 0, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kits::decodeQRCodes(grey, c.region), c.codes);
        // The same as turning only the region grey.
        EXPECT_EQ(kits::decodeQRCodes(photo, c.region), c.codes);
    }
    // A region's grey is the same bytes as the whole plane's rows there.
    const kits::GreyPlane part = kits::greyPlane(photo, {0.5, 0.25, 0.25, 0.5});
    ASSERT_EQ(part.width, 75);
    ASSERT_EQ(part.height, 150);
    // Steps of 37 compare rows 0, 37, 74, 111 and 148, from near the top to near the bottom. Row
    // 37 of the part begins at byte 37 × 75 = 2775 and must match the whole plane from byte (37 +
    // 75) × 300 + 150 = 33750.
    for (int y = 0; y < part.height; y += 37)
        EXPECT_TRUE(std::equal(part.pixels.begin() + y * part.width, part.pixels.begin() + (y + 1) * part.width,
            grey.pixels.begin() + (y + 75) * grey.width + 150));
    EXPECT_TRUE(kits::decodeQRCodes(kits::GreyPlane{}, {0, 0, 1, 1}).empty());
    // The plane claims 4 × 4 = 16 pixels but carries two bytes, so its size has to be checked
    // against its data before reading.
    EXPECT_TRUE(kits::decodeQRCodes(kits::GreyPlane{{1, 2}, 4, 4}, {0, 0, 1, 1}).empty()) << "too few bytes";
}

class CameraPhotoTest : public VelmoraTest {
protected:
    // Rewrites the file in place (it keeps its inode) and gives it a modification time.
    static void rewrite(const std::string& path, const std::string& bytes, timespec modified)
    {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed ASSERT in this helper leaves only the helper; the test that called it goes on,
        // already marked as failed.
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(file);
        // The times are set last, because writing the bytes would move the modification time to
        // now. The first entry is the access time and the second the modification time.
        const timespec times[2] = {modified, modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    static timespec secondsAgo(int seconds)
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec -= seconds;
        return now;
    }
    // The colour of the photo's first pixel, or nothing.
    static std::optional<gfx::Color> colourAt(const std::string& path)
    {
        std::optional<gfx::Image> photo = kits::Camera::photoAt(path);
        // A photo that can't be read becomes nullopt, so a test can expect a colour or a failure
        // with the same comparison.
        return photo ? std::optional(photo->pixel(0, 0)) : std::nullopt;
    }
    static std::string png(const gfx::Color& colour)
    {
        return *gfx::Image::solidColor(colour, {64, 48}).pngData();
    }
    // Channels of exactly 0 or 1 come through the 8 bits of a PNG unchanged, so colours can be
    // compared for equality.
    const gfx::Color red{1, 0, 0, 1};
    const gfx::Color green{0, 1, 0, 1};
};

TEST_F(CameraPhotoTest, TheSamePhotoFileIsDecodedOnceAndAChangedOneAgain)
{
    const std::string path = home() + "/camera.png";
    const std::string redBytes = png(red);
    const std::string greenBytes = png(green);
    // Same size, so that only the bytes tell them apart.
    ASSERT_EQ(redBytes.size(), greenBytes.size());

    // Dated a minute back so that the file counts as settled. A file changed just now is decoded
    // again even if its size and time are the same, as a case below expects.
    rewrite(path, redBytes, secondsAgo(60));
    const std::optional<gfx::Image> first = kits::Camera::photoAt(path);
    ASSERT_TRUE(first);
    const std::optional<gfx::Image> again = kits::Camera::photoAt(path);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->sharesPixelsWith(*first)) << "the same file is not decoded again";

    struct Case {
        const char* name;
        std::string bytes;
        timespec modified;
        std::optional<gfx::Color> colour;
    };
    // The cases build on one another: each rewrites the file the one before it left, so their
    // order matters.
    const Case cases[] = {
        {"another time, same size", greenBytes, secondsAgo(50), green},
        {"another size, same time", redBytes + "trailing", secondsAgo(50), red},
        // File times tick coarsely: a rewrite of the same size at the same time, just now.
        {"just written", redBytes, secondsAgo(0), red},
        {"same size and time, just now", greenBytes, {}, green},
        {"not a picture", std::string(greenBytes.size(), 'x'), secondsAgo(40), std::nullopt},
        {"a picture again", greenBytes, secondsAgo(40), green},
    };
    timespec last{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty time means "keep the last one". The green rewrite marked as just now thus gets
        // exactly the time of the red one before it, and neither size nor time tells them apart.
        last = c.modified.tv_sec ? c.modified : last;
        rewrite(path, c.bytes, last);
        EXPECT_EQ(colourAt(path), c.colour);
    }

    // Replaced by another file (as an atomic write does).
    ASSERT_TRUE(base::writeFileAtomically(path, redBytes));
    // The picture read before this was green, so red shows that the replacement file was noticed.
    EXPECT_EQ(colourAt(path), red);
    EXPECT_EQ(colourAt(home() + "/missing.png"), std::nullopt);
    EXPECT_EQ(colourAt(home()), std::nullopt) << "a folder";
    EXPECT_EQ(colourAt(""), std::nullopt);
}

TEST_F(CameraPhotoTest, PhotosAreTakenFromAnyThread)
{
    const std::string redPath = home() + "/red.png";
    const std::string greenPath = home() + "/green.png";
    ASSERT_TRUE(base::writeFileAtomically(redPath, png(red)));
    ASSERT_TRUE(base::writeFileAtomically(greenPath, png(green)));
    std::vector<std::thread> threads;
    // Each thread counts in its own slot, so the counters need no lock. They are read only after
    // the threads are joined.
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Neighbouring threads start on different files: thread 0 asks for red, green, red
                // while thread 1 asks for green, red, green. A photo handed to the wrong caller
                // would show up as the wrong colour.
                const bool isRed = (i + static_cast<int>(t)) % 2 == 0;
                if (colourAt(isRed ? redPath : greenPath) != (isRed ? red : green))
                    ++wrong[t];
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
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
        // Cleared first, so the counts after a capture belong to that session alone. Both handlers
        // are in place before the start, and the start's result is kept for the test to check.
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
    // No photo path has been set yet, so the start is refused and the session stays stopped.
    capture(session);
    EXPECT_FALSE(started) << "no camera";
    EXPECT_FALSE(session.isRunning());

    kits::Camera::shared().setPhotoPath(writePhoto("qr.png", *qrPicture("https://example.org/q").pngData()));
    // Replaces the codes handler that capture() set on this session; reports is still empty
    // because the refused start produced none.
    session.setCodesHandler([this](const Codes& codes) { reports.push_back(codes); });
    ASSERT_TRUE(session.startRunning());
    EXPECT_TRUE(reports.empty()) << "nothing is reported from inside the start";
    waitUntilIdle();
    EXPECT_EQ(reports, std::vector<Codes>{{"https://example.org/q"}});

    // The sample camera's QR picture, which `./run --camera` shows.
    kits::CodeCaptureSession sample;
    // VELMORA_RESOURCES must be set where the tests run, since a std::string can't be made from a
    // null pointer.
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
    // A file that is not a picture still lets the session start, but calls neither handler. A
    // picture without a code is shown, and the codes handler stays silent instead of getting an
    // empty list.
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
    // With a delay, waitUntilIdle() inside capture() returns while the read is still waiting, so
    // the picture is there and the code is not.
    kits::Camera::shared().setReadDelay(1.0);
    kits::CodeCaptureSession session;
    capture(session);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(reports.empty());
    advance(0.9);
    EXPECT_TRUE(reports.empty());
    // The clock now stands at 0.9 + 0.2 = 1.1 seconds, past the delay of 1.0; at 0.9 it was still
    // short of it.
    advance(0.2);
    EXPECT_EQ(reports, std::vector<Codes>{{"focused"}});

    // Stopped while it looks: nothing comes.
    kits::CodeCaptureSession stopped;
    capture(stopped);
    // The read is pending here, and stopping must cancel it. The advance of 2 seconds goes well
    // past the delay, so a read left behind would be reported.
    stopped.stopRunning();
    advance(2);
    EXPECT_TRUE(reports.empty());
    {
        // The inner block destroys the session while its read is pending, without a call to
        // stopRunning().
        kits::CodeCaptureSession dropped;
        capture(dropped);
    }
    advance(2);
    EXPECT_TRUE(reports.empty());
    // The camera outlives this test's sessions, so the delay is put back for whatever uses it
    // next.
    kits::Camera::shared().setReadDelay(0);
}

TEST_F(CodeCaptureTest, AStoppedOrDroppedSessionReportsNothing)
{
    kits::Camera::shared().setPhotoPath(writePhoto("qr.png", *qrPicture("late").pngData()));
    kits::CodeCaptureSession session;
    session.setPictureHandler([this](const gfx::Image&) { ++pictures; });
    session.setCodesHandler([this](const Codes& codes) { reports.push_back(codes); });
    ASSERT_TRUE(session.startRunning());
    // Stopped before the loop has turned, so neither the picture nor the codes have been handed
    // over yet, and neither may come afterwards.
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
