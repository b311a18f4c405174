/*
 * Exercises images from end to end: encoding and decoding, tinting, geometry changes, scales,
 * files, animation and damaged input. Pictures are drawn on a BitmapCanvas or assembled as raw GIF
 * and PNG bytes by the helpers here, then passed through Image and checked pixel by pixel. Canvas
 * coordinates are in points while pixel() counts pixels, so the expected positions depend on the
 * scale. Exact comparison is kept for lossless paths and flat colours; JPEG and resampled results
 * get a tolerance.
 */
#include "gfx/Image.h"
#include "GfxPrinters.h"
#include "gfx/BitmapCanvas.h"
#include "support/VelmoraTest.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace gfx;

using ImageTest = velmora::test::VelmoraTest;

// The default tolerance of 1.5 / 255 lets each channel be off by one 8-bit step but not by two.
bool sameColor(const Color& a, const Color& b, double tolerance = 1.5 / 255)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
        && std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// A picture with detail: a gradient, a half-transparent disc and a fully transparent corner.
Image samplePicture(Size size = {64, 48}, double scale = 1)
{
    BitmapCanvas canvas(size, scale);
    Painter& p = canvas.painter();
    p.drawLinearGradient(
        {{0, Color::rgb(255, 102, 0)}, {1, Color::rgb(20, 60, 200)}}, {0, 0}, {size.width, 0});
    p.setFillColor(Color::rgb(255, 255, 255, 0.5));
    p.fillEllipse({size.width / 4, size.height / 4, size.width / 2, size.height / 2});
    // Has to come after the drawing, since it wipes what is already there. The corner is 8 points
    // wide, so 8 pixels at scale 1 and 16 at scale 2.
    p.clearRect({0, 0, 8, 8});
    return canvas.image();
}

// Input for one frame of makeGif. The indexes run row by row from the top and must number width ×
// height, because makeGif reads that many without checking.
struct GifFrame {
    std::vector<uint8_t> indexes; // width × height colour indexes
    int delayCentiseconds;
    int transparent = NO_TRANSPARENT_COLOR;
};

// A GIF with a 4-colour palette: 0 red, 1 green, 2 blue, 3 white.
std::string makeGif(int width, int height, const std::vector<GifFrame>& frames)
{
    // The encoder gets the address of this string as its user data, so it must stay in place until
    // the file is closed.
    std::string out;
    auto write = [](GifFileType* gif, const GifByteType* data, int length) {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
        // giflib takes any count other than the requested length as a failed write.
        return length;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write, &error);
    GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // The graphics control extension needs the 89a version, which must be chosen before the screen
    // descriptor because that call writes the file header.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    for (const GifFrame& frame : frames) {
        // Delay and transparent index apply to the next image only, so this block is written ahead
        // of each image descriptor.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, frame.delayCentiseconds, frame.transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        // Without a palette of its own the frame uses the global one given to the screen
        // descriptor.
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        // EGifPutLine takes a pointer to mutable pixels and may change them, so it gets a copy of
        // the caller's const frame.
        std::vector<GifPixelType> line(frame.indexes.begin(), frame.indexes.end());
        for (int y = 0; y < height; ++y)
            EGifPutLine(gif, line.data() + y * width, width);
    }
    // Closing writes the trailer through the callback, so the string is complete only after this
    // call. The palette is still ours to free, as giflib works on its own copy.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

TEST_F(ImageTest, JpegQualityChangesSizeNotDimensions)
{
    // 120 × 80 points at scale 2 make 240 × 160 pixels. Pixel (200, 20) compared below is point
    // (100, 10), outside the half-transparent disc, which spans x 30 to 90 and y 20 to 60, and
    // outside the cleared corner.
    Image picture = samplePicture({120, 80}, 2);
    auto low = picture.jpegData(0.5);
    auto high = picture.jpegData(1.0);
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->size(), high->size());
    for (const std::string* bytes : {&*low, &*high}) {
        std::string error;
        auto decoded = Image::decode(*bytes, 1, &error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->pixelWidth(), 240);
        EXPECT_EQ(decoded->pixelHeight(), 160);
        // Close to the original where it is opaque.
        EXPECT_TRUE(sameColor(decoded->pixel(200, 20), picture.pixel(200, 20), 12 / 255.0));
    }
}

TEST_F(ImageTest, PngRoundTripIsPixelIdentical)
{
    // The PNG colour type (IHDR byte 9): 6 with an alpha channel, 2 without.
    struct Case {
        const char* name;
        Image picture;
        char colourType;
    };
    // The gradient covers the whole canvas, so no pixel needs alpha and the encoder is expected to
    // leave that channel out.
    BitmapCanvas opaque({64, 48}, 1);
    opaque.painter().drawLinearGradient(
        {{0, Color::rgb(255, 102, 0)}, {1, Color::rgb(20, 60, 200)}}, {0, 0}, {64, 0});
    const Case cases[] = {
        {"with a transparent corner", samplePicture(), 6},
        {"opaque", opaque.image(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image& picture = c.picture;
        auto png = picture.pngData();
        ASSERT_TRUE(png);
        // Guards the index below. Byte 25 is 8 bytes of signature, 4 of length and 4 of chunk
        // type, then byte 9 of the IHDR data.
        ASSERT_GT(png->size(), 25u);
        EXPECT_EQ((*png)[25], c.colourType);
        // The scale passed to decode changes only the size in points: the same 64 × 48 pixels
        // become 32 × 24 points.
        auto decoded = Image::decode(*png, 2);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->pixelWidth(), picture.pixelWidth());
        ASSERT_EQ(decoded->pixelHeight(), picture.pixelHeight());
        EXPECT_EQ(decoded->scale(), 2);
        EXPECT_EQ(decoded->size(), (Size{32, 24}));
        for (int y = 0; y < picture.pixelHeight(); ++y)
            for (int x = 0; x < picture.pixelWidth(); ++x)
                ASSERT_EQ(decoded->pixel(x, y), picture.pixel(x, y)) << x << "," << y;
    }
    // Pixel (2, 2) lies in the cleared 8 × 8 corner.
    EXPECT_EQ(Image::decode(*samplePicture().pngData())->pixel(2, 2).alpha, 0);
}

TEST_F(ImageTest, TintKeepsTransparencyAndReplacesColour)
{
    // An opaque square with transparent corners, as an icon.
    BitmapCanvas canvas({20, 20}, 2);
    canvas.painter().setFillColor(Color::rgb(30, 30, 30));
    canvas.painter().fillEllipse({0, 0, 20, 20});
    Image icon = canvas.image();

    Color orange = Color::rgb(255, 102, 0);
    // Without a scale argument the icon's own is kept, so 20 points stay 40 pixels.
    Image tinted = icon.tinted(orange);
    EXPECT_EQ(tinted.pixelWidth(), 40);
    EXPECT_EQ(tinted.scale(), 2);
    EXPECT_TRUE(sameColor(tinted.pixel(20, 20), orange));
    EXPECT_EQ(tinted.pixel(0, 0).alpha, 0);

    // Overlay keeps the shading but still the icon's transparency; scale follows the request.
    Image overlay = icon.tinted(orange, BlendMode::Overlay, 3);
    // 20 points at the requested scale of 3 give 60 pixels, which puts the centre at (30, 30).
    EXPECT_EQ(overlay.pixelWidth(), 60);
    EXPECT_EQ(overlay.pixel(0, 0).alpha, 0);
    EXPECT_EQ(overlay.pixel(30, 30).alpha, 1);
}

TEST_F(ImageTest, CropScaleRotateFlipAndCircle)
{
    // Four quadrants: red, green / blue, white.
    BitmapCanvas canvas({40, 20});
    Painter& p = canvas.painter();
    const Color quadrant[4]
        = {Color::rgb(255, 0, 0), Color::rgb(0, 255, 0), Color::rgb(0, 0, 255), Color::rgb(255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        p.setFillColor(quadrant[i]);
        // i % 2 picks the column and i / 2 the row, so i = 2 lands at (0, 10), the bottom left.
        p.fillRect({(i % 2) * 20.0, (i / 2) * 10.0, 20, 10});
    }
    Image image = canvas.image();

    // The crop is centred on (20, 10), where the quadrants meet, so each of its corners shows
    // another colour. Its pixel (9, 9) is (24, 14) in the source.
    Image crop = image.cropped({15, 5, 10, 10});
    EXPECT_EQ(crop.pixelWidth(), 10);
    EXPECT_EQ(crop.pixel(0, 0), quadrant[0]);
    EXPECT_EQ(crop.pixel(9, 0), quadrant[1]);
    EXPECT_EQ(crop.pixel(0, 9), quadrant[2]);
    EXPECT_EQ(crop.pixel(9, 9), quadrant[3]);
    EXPECT_EQ(image.cropped({30, 15, 50, 50}).pixelWidth(), 10); // clamped to the image
    // A crop that misses the image altogether gives a null image.
    EXPECT_TRUE(image.cropped({50, 50, 5, 5}).isNull());

    // Half the size in points at twice the scale keeps 40 pixels across, and (5, 5) is well inside
    // the red quadrant.
    Image half = image.scaledTo({20, 10}, InterpolationQuality::High, 2);
    EXPECT_EQ(half.pixelWidth(), 40);
    EXPECT_EQ(half.size(), (Size{20, 10}));
    EXPECT_TRUE(sameColor(half.pixel(5, 5), quadrant[0]));

    Image turned = image.rotated(std::acos(-1) / 2);
    EXPECT_EQ(turned.pixelWidth(), 20);
    EXPECT_EQ(turned.pixelHeight(), 40);
    // A quarter turn clockwise on screen brings the bottom-left quadrant to the top left.
    EXPECT_TRUE(sameColor(turned.pixel(2, 2), quadrant[2]));

    // The first flag swaps left and right, bringing green to the origin; the second swaps top and
    // bottom, bringing blue there.
    Image mirrored = image.flipped(true, false);
    EXPECT_EQ(mirrored.pixel(0, 0), quadrant[1]);
    EXPECT_EQ(image.flipped(false, true).pixel(0, 0), quadrant[2]);

    // Pixel (1, 10) tells the two shapes apart: a centred circle 20 wide would start only at x =
    // 10 and leave it transparent.
    Image oval = image.circleClipped();
    EXPECT_EQ(oval.pixel(0, 0).alpha, 0);
    EXPECT_EQ(oval.pixel(20, 10).alpha, 1);
    EXPECT_EQ(oval.pixel(1, 10).alpha, 1); // an ellipse of the whole width, not a circle
}

TEST_F(ImageTest, SolidColourAndScales)
{
    // 2 points at scale 3 are 6 pixels. Changing the scale to 1 below keeps those pixels and reads
    // them as 6 points.
    Image swatch = Image::solidColor(Color::rgb(239, 239, 239), {2, 2}, 3);
    EXPECT_EQ(swatch.pixelWidth(), 6);
    EXPECT_EQ(swatch.size(), (Size{2, 2}));
    EXPECT_EQ(swatch.pixel(5, 5), Color::rgb(239, 239, 239));
    // A size with a zero side gives a null image.
    EXPECT_TRUE(Image::solidColor(Color::black(), {0, 10}).isNull());
    EXPECT_EQ(swatch.withScale(1).size(), (Size{6, 6}));

    // Remade with another scale or caps, an image still shows the same pixels; another one does not.
    EXPECT_TRUE(swatch.withScale(1).sharesPixelsWith(swatch));
    EXPECT_TRUE(swatch.withScale(1).stretchable({0, 1, 0, 1}).sharesPixelsWith(swatch));
    // Equal colour and size are not enough: sharing means the same pixel storage. Two null images
    // count as sharing, a null and a real one do not.
    EXPECT_FALSE(Image::solidColor(Color::rgb(239, 239, 239), {2, 2}, 3).sharesPixelsWith(swatch));
    EXPECT_FALSE(Image().sharesPixelsWith(swatch));
    EXPECT_TRUE(Image().sharesPixelsWith(Image()));
}

TEST_F(ImageTest, FilesAndBundleResourcesByScale)
{
    std::string folder = home() + "/images";
    // The folder has to exist first, because an ofstream does not create directories.
    std::filesystem::create_directories(folder);
    auto png = samplePicture({10, 6}).pngData();
    ASSERT_TRUE(png);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // fromFile reads them.
    std::ofstream(folder + "/badge@2x.png", std::ios::binary) << *png;
    auto image = Image::fromFile(folder + "/badge@2x.png");
    ASSERT_TRUE(image);
    // The scale comes from the @2x in the file name, which turns 10 × 6 pixels into 5 × 3 points.
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{5, 3}));
    std::string error;
    EXPECT_FALSE(Image::fromFile(folder + "/missing.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Image::named("no-such-image-anywhere"));
}

TEST_F(ImageTest, GifFramesAndDelays)
{
    // Every frame fills the 6 × 4 canvas with 24 palette indexes: 0 is red, 2 blue and 3 white.
    std::vector<uint8_t> red(6 * 4, 0), blue(6 * 4, 2), holes(6 * 4, 3);
    holes[0] = 1; // green top-left corner, the rest transparent
    // The third frame has a delay of 0 and names index 3 as transparent, so its white is never
    // shown.
    std::string gif = makeGif(6, 4, {{red, 10}, {blue, 25}, {holes, 0, 3}});
    std::string error;
    auto image = Image::decode(gif, 1, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(image->isAnimated());
    auto frames = image->frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].delay, 0.10);
    EXPECT_DOUBLE_EQ(frames[1].delay, 0.25);
    EXPECT_DOUBLE_EQ(frames[2].delay, 0.10); // no delay plays at 100 ms
    // 0.10 + 0.25 + 0.10, with the replaced delay of the last frame counted in.
    EXPECT_NEAR(image->duration(), 0.45, 1e-9);
    EXPECT_EQ(frames[0].image.pixel(3, 3), Color::rgb(255, 0, 0));
    EXPECT_EQ(frames[1].image.pixel(3, 3), Color::rgb(0, 0, 255));
    // Transparent pixels show the frame before.
    EXPECT_EQ(frames[2].image.pixel(0, 0), Color::rgb(0, 255, 0));
    EXPECT_EQ(frames[2].image.pixel(3, 3), Color::rgb(0, 0, 255));
    EXPECT_EQ(image->pixel(3, 3), Color::rgb(255, 0, 0)); // the image itself is the first frame

    // A single frame is not an animation, yet frames() still returns it, so callers can loop over
    // any decoded image.
    auto still = Image::decode(makeGif(2, 2, {{std::vector<uint8_t>(4, 1), 0}}));
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->isAnimated());
    EXPECT_EQ(still->frames().size(), 1u);
}

// A PNG header claiming the given size, with a correct checksum, and nothing after it.
std::string pngHeader(uint32_t width, uint32_t height)
{
    // PNG stores numbers with the highest byte first; shifting gives that order whatever the byte
    // order of the machine.
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
    };
    // The length 5 is needed because the literal holds zero bytes, and the string would otherwise
    // end at the first of them. With two 4-byte sizes the data comes to the 13 bytes announced
    // below.
    std::string chunk = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    // The CRC-32 covers the chunk type and data but not the length. It starts with all bits set
    // and is inverted when written.
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : chunk) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    // The result is 8 + 4 + 4 + 13 + 4 = 33 bytes long, the same count that the test below cuts
    // off a real PNG with substr(33) to swap its header.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(~crc);
}

TEST_F(ImageTest, BrokenBytesGiveAnError)
{
    Image picture = samplePicture({60, 40});
    std::string png = *picture.pngData();
    std::string jpeg = *picture.jpegData(0.8);
    std::vector<uint8_t> pixels(16 * 16, 1);
    std::string gif = makeGif(16, 16, {{pixels, 5}});
    std::string flipped = jpeg;
    // Damage starts a third of the way in, hits every seventh byte and spares the last two, where
    // the end marker is.
    for (size_t i = jpeg.size() / 3; i < jpeg.size() - 2; i += 7)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cuts follow the formats: 8 bytes are the PNG signature, and 13 are the GIF signature
    // plus screen descriptor, ending before the palette. Both oversized headers have a valid
    // checksum, so only the dimensions are wrong: 100000 × 100000 is 10 billion pixels, 16000 ×
    // 16000 is 256 million.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        {"png signature only", png.substr(0, 8)},
        {"png cut in the pixels", png.substr(0, png.size() / 2)},
        {"png huge header", pngHeader(100000, 100000)},
        {"png too many pixels", pngHeader(16000, 16000) + png.substr(33)},
        {"png zero width", pngHeader(0, 10) + png.substr(33)},
        {"jpeg cut in the pixels", jpeg.substr(0, jpeg.size() / 2)},
        {"jpeg marker only", jpeg.substr(0, 3)},
        {"jpeg garbage after the header", jpeg.substr(0, 20) + std::string(200, '\x7f')},
        {"gif cut in the first frame", gif.substr(0, gif.size() - 12)},
        {"gif header only", gif.substr(0, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a message from an earlier case cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(Image::decode(c.bytes, 1, &error));
        EXPECT_FALSE(error.empty());
    }
    // Flipped bits inside the data either decode to the right size or fail; never anything else.
    if (auto damaged = Image::decode(flipped)) {
        EXPECT_EQ(damaged->pixelWidth(), 60);
        EXPECT_EQ(damaged->pixelHeight(), 40);
    }
}

} // namespace
