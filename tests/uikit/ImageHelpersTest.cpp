/*
 * Checks tinting, colour swatches, circle cropping, watermarking, scaling, cropping and rotation
 * by sampling pixels of the resulting images. The sources are drawn in code as flat colours, four
 * coloured bands or a disc that is half dark and half light, so the colour found at a point tells
 * which part of the source landed there. Two tests touch shared state: the tint cases reset the
 * standard setting before each row, and the watermark test replaces the main bundle with one it
 * builds in its home folder.
 */
#include "uikit/support/HNPExtension.h"
#include "uikit/support/PV_Extensions.h"
#include "uikit/support/Tint.h"
#include "uikit/support/UIImageColor.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "core/app/KRAppSetting.h"
#include "gfx/BitmapCanvas.h"
#include "support/SettingsDocument.h"
#include "support/VelmoraTest.h"
#include "ui/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using gfx::Color;
using gfx::Image;
using gfx::Size;
using velmora::test::editSetting;

// This is also the colour the theme tints are expected to use when no theme colour is set, so it
// cannot be changed freely.
const Color kOrange = Color::rgb(255, 102, 0);
// Four vertical bands, one per quarter of the width.
const Color kBands[4]
    = {Color::rgb(255, 0, 0), Color::rgb(0, 255, 0), Color::rgb(0, 0, 255), Color::rgb(255, 255, 0)};

// Allows each channel, alpha included, to be off by two steps of 255, which absorbs rounding in
// drawing and resampling: 43 against 45 passes, 43 against 46 does not.
bool near(const Color& a, const Color& b)
{
    const double tolerance = 2.5 / 255;
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
        && std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// Bands across the width (vertical = true) or down the height.
Image bands(Size size, bool vertical = true, double scale = 1)
{
    // Size and bands are in points, and the scale multiplies the pixels: a width of 40 at scale 2
    // gives bands of 10 points, or 20 pixels.
    gfx::BitmapCanvas canvas(size, scale);
    for (int i = 0; i < 4; ++i) {
        canvas.painter().setFillColor(kBands[i]);
        if (vertical)
            canvas.painter().fillRect({size.width / 4 * i, 0, size.width / 4, size.height});
        else
            canvas.painter().fillRect({0, size.height / 4 * i, size.width, size.height / 4});
    }
    return canvas.image();
}

// A 20 × 20 icon: an opaque disc with transparent corners, dark on the left half, light on the right.
Image icon()
{
    gfx::BitmapCanvas canvas({20, 20}, 1);
    canvas.painter().clipToRect({0, 0, 10, 20});
    canvas.painter().setFillColor(Color::rgb(40, 40, 40));
    canvas.painter().fillEllipse({0, 0, 20, 20});
    // The first canvas stays clipped to its left half, so the light half is drawn on a second one.
    // There the dark half is copied in before the clip is set; the other way round, the clip would
    // cut it off.
    gfx::BitmapCanvas light({20, 20}, 1);
    light.painter().drawImage(canvas.image(), gfx::Point{0, 0});
    light.painter().clipToRect({10, 0, 10, 20});
    light.painter().setFillColor(Color::rgb(220, 220, 220));
    light.painter().fillEllipse({0, 0, 20, 20});
    return light.image();
}

using ImageHelpersTest = velmora::test::VelmoraTest;

TEST_F(ImageHelpersTest, TintsPaintOpaquePixelsAndKeepTransparentCorners)
{
    const Color green = Color::rgb(43, 168, 74);
    struct Case {
        const char* name;
        std::function<Image(const Image&)> tint;
        Color expected;
    };
    const std::vector<Case> cases = {
        {"given colour", [&](const Image& i) { return Tint::imageWithTintColor(i, green); }, green},
        {"no theme colour", [](const Image& i) { return Tint::imageWithDodurThemeColor(i); }, kOrange},
        {"theme colour",
            [&](const Image& i) {
                // The setting is edited inside the row's own function because the loop resets the
                // settings just before calling it.
                editSetting([&](KRAppSetting& s) { s.themeColor = green; });
                return Tint::imageWithDodurThemeColor(i);
            },
            green},
    };
    const double scale = ui::Screen::main().scale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset a theme colour set by one row would carry over to the next, and the
        // "no theme colour" row would depend on the order.
        KRAppSetting::setStandardSetting({});
        Image tinted = c.tint(icon());
        ASSERT_FALSE(tinted.isNull());
        EXPECT_EQ(tinted.size(), (Size{20, 20}));
        // The size in points stays 20 × 20 while the pixel count follows the screen, so the sample
        // positions below are fractions of the pixel size and not fixed numbers.
        EXPECT_EQ(tinted.pixelWidth(), static_cast<int>(20 * scale)) << "drawn at the screen's scale";
        EXPECT_EQ(tinted.pixel(0, 0).alpha, 0);
        EXPECT_EQ(tinted.pixel(tinted.pixelWidth() - 1, tinted.pixelHeight() - 1).alpha, 0);
        const int mid = tinted.pixelHeight() / 2;
        // A quarter and three quarters of the way across lie in the icon's dark and light halves.
        // Both must come out in the same colour, as only the icon's alpha may shape a flat tint.
        EXPECT_TRUE(near(tinted.pixel(tinted.pixelWidth() / 4, mid), c.expected));
        EXPECT_TRUE(near(tinted.pixel(tinted.pixelWidth() * 3 / 4, mid), c.expected)) << "a flat silhouette";
    }
}

TEST_F(ImageHelpersTest, GradientTintsKeepTheIconsShading)
{
    for (bool theme : {false, true}) {
        SCOPED_TRACE(theme ? "theme colour" : "given colour");
        Image tinted = theme ? Tint::imageWithGradientDodurThemeColor(icon())
                             : Tint::imageWithGradientTintColor(icon(), kOrange);
        const int mid = tinted.pixelHeight() / 2;
        const Color dark = tinted.pixel(tinted.pixelWidth() / 4, mid);
        const Color light = tinted.pixel(tinted.pixelWidth() * 3 / 4, mid);
        EXPECT_EQ(tinted.pixel(0, 0).alpha, 0);
        EXPECT_EQ(dark.alpha, 1);
        // The margin of 0.1 demands a clear difference between the halves, not one that rounding
        // could cause.
        EXPECT_LT(dark.green + 0.1, light.green) << "the dark half stays darker";
        // The icon is grey, with equal red and blue, so more red than blue can come only from the
        // tint.
        EXPECT_GT(light.red, light.blue) << "and both take the orange";
    }
}

TEST_F(ImageHelpersTest, ColourSwatchIsOnePixelPerPointAndEmptyForNoSize)
{
    Image swatch = UIImageColor::imageWithColor(kOrange, {3, 2});
    EXPECT_EQ(swatch.pixelWidth(), 3);
    EXPECT_EQ(swatch.pixelHeight(), 2);
    EXPECT_EQ(swatch.scale(), 1);
    // (2, 1) is the last pixel of a 3 × 2 image, so the fill reaches the far corner.
    EXPECT_EQ(swatch.pixel(2, 1), kOrange);
    // A zero or negative side gives a null image.
    EXPECT_TRUE(UIImageColor::imageWithColor(kOrange, {0, 5}).isNull());
    EXPECT_TRUE(UIImageColor::imageWithColor(kOrange, {5, -1}).isNull());
}

TEST_F(ImageHelpersTest, CircleOfAWideImageIsAnEllipseAndTheWatermarkSitsInsideTheCorner)
{
    Image oval = HNPExtension::circleImage(Image::solidColor(kOrange, {100, 50}));
    EXPECT_EQ(oval.size(), (Size{100, 50}));
    // A 50-point circle centred in the 100-point width would cover x from 25 to 75 only, so an
    // opaque pixel at x = 10 shows that the shape stretches with the image.
    EXPECT_EQ(oval.pixel(10, 25).alpha, 1) << "outside a 50-point circle, inside the ellipse";
    EXPECT_EQ(oval.pixel(2, 2).alpha, 0);

    // A bundle whose mark "f107.png" is 30 × 20.
    const std::string bundle = home() + "/bundle";
    ASSERT_TRUE(base::createFolder(bundle + "/images"));
    ASSERT_TRUE(base::copyItem(VELMORA_SOURCE_DIR "/resources/Info.json", bundle + "/Info.json"));
    const Color blue = Color::rgb(0, 0, 255);
    ASSERT_TRUE(
        base::writeFileAtomically(bundle + "/images/f107.png", *Image::solidColor(blue, {30, 20}).pngData()));
    // The files are in place before the switch, and the watermark is requested after it, so the
    // mark comes from this folder.
    base::Bundle::resetMain(bundle);

    Image marked = HNPExtension::imageAddWaterImage(Image::solidColor(kOrange, {200, 100}));
    EXPECT_EQ(marked.size(), (Size{200, 100}));
    // The 30 × 20 mark ends 15 points short of the right and bottom edges: x runs from 200 - 15 -
    // 30 = 155 to 184 and y from 100 - 15 - 20 = 65 to 84. The first two samples are its opposite
    // corners, and the next four lie one pixel outside each side.
    EXPECT_EQ(marked.pixel(155, 65), blue);
    EXPECT_EQ(marked.pixel(184, 84), blue);
    EXPECT_EQ(marked.pixel(154, 65), kOrange);
    EXPECT_EQ(marked.pixel(155, 64), kOrange);
    EXPECT_EQ(marked.pixel(185, 84), kOrange);
    EXPECT_EQ(marked.pixel(184, 85), kOrange);
}

TEST_F(ImageHelpersTest, ScalersFillCropFitAndStretch)
{
    using Scaler = std::function<Image(const Image&, Size)>;
    struct Case {
        const char* name;
        Image source;
        Scaler scale;
        Size target;
        Size result;
        // Points of the result and the band they must show.
        std::vector<std::pair<gfx::Point, int>> samples;
    };
    const Scaler fill = PV_Extensions::imageByScalingProportionallyToMinimumSize;
    const Scaler fillAdv = PV_Extensions::imageByScalingProportionallyToMinimumSizeAdv;
    const Scaler fit = PV_Extensions::imageByScalingProportionallyToSize;
    const Scaler fitAdv = PV_Extensions::imageByScalingProportionallyToSizeAdv;
    const Scaler stretch = PV_Extensions::imageByScalingToSize;
    // Fill covers the target and crops what sticks out, fit keeps the whole picture and returns a
    // smaller image, and stretch ignores the proportions. Fitting 400 × 200 into 100 × 100 takes
    // the smaller factor, 0.25, and gives 100 × 50 with bands 25 wide, so x = 10 shows band 0 and
    // x = 90 band 3. The "on pixels" rows use sources at scale 2, and the fractional target 100.7
    // × 100.9 is cut to 100 × 100.
    const std::vector<Case> cases = {
        // 400 × 200 scaled by 0.5 to 200 × 100 and drawn at x = -50: the middle two bands show.
        {"fill, wide", bands({400, 200}), fill, {100, 100}, {100, 100}, {{{10, 50}, 1}, {{90, 50}, 2}}},
        {"fill, tall", bands({200, 400}, false), fill, {100, 100}, {100, 100},
            {{{50, 10}, 1}, {{50, 90}, 2}}},
        {"fill, same size", bands({100, 100}), fill, {100, 100}, {100, 100}, {{{10, 50}, 0}, {{90, 50}, 3}}},
        {"fill on pixels", bands({400, 200}, true, 2), fillAdv, {100.7, 100.9}, {100, 100},
            {{{10, 50}, 1}, {{90, 50}, 2}}},
        {"fit", bands({400, 200}), fit, {100, 100}, {100, 50}, {{{10, 25}, 0}, {{90, 25}, 3}}},
        {"fit on pixels", bands({400, 200}, true, 2), fitAdv, {100, 100}, {100, 50},
            {{{10, 25}, 0}, {{90, 25}, 3}}},
        {"stretch", bands({400, 200}), stretch, {50, 80}, {50, 80}, {{{5, 70}, 0}, {{45, 10}, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image scaled = c.scale(c.source, c.target);
        ASSERT_FALSE(scaled.isNull());
        EXPECT_EQ(scaled.scale(), 1);
        EXPECT_EQ(scaled.size(), c.result);
        for (const auto& [point, band] : c.samples) {
            EXPECT_TRUE(
                near(scaled.pixel(static_cast<int>(point.x), static_cast<int>(point.y)), kBands[band]))
                << point.x << "," << point.y << " should show band " << band;
        }
        // An empty target or a null source yields a null image in all the scalers.
        EXPECT_TRUE(c.scale(c.source, {0, 100}).isNull());
        EXPECT_TRUE(c.scale(Image(), c.target).isNull());
    }

    const Image wide = bands({400, 200});
    EXPECT_EQ(PV_Extensions::sizeByScalingProportionallyToSize(wide, {100, 100}), (Size{100, 50}));
    // The size may also grow: the factors are 800 / 400 = 2 and 800 / 200 = 4, and the smaller one
    // gives 800 × 400.
    EXPECT_EQ(PV_Extensions::sizeByScalingProportionallyToSize(wide, {800, 800}), (Size{800, 400}));
    EXPECT_EQ(PV_Extensions::sizeByScalingProportionallyToSize(wide, {400, 200}), (Size{400, 200}));
}

TEST_F(ImageHelpersTest, CropsAndRotationsWorkOnPixelsAndTurnClockwise)
{
    // Pixel coordinates whatever the scale; the result has scale 1.
    Image crop = PV_Extensions::imageAtRect(bands({40, 10}, true, 2), {30, 0, 20, 10});
    // The source is 80 × 20 pixels with bands 20 pixels wide, and the crop covers x from 30 to 49.
    // Its pixel 2 is therefore source pixel 32 in band 1, and its pixel 18 is source pixel 48 in
    // band 2. Reading the rectangle as points would show other bands.
    EXPECT_EQ(crop.scale(), 1);
    EXPECT_EQ(crop.size(), (Size{20, 10}));
    EXPECT_EQ(crop.pixel(2, 5), kBands[1]);
    EXPECT_EQ(crop.pixel(18, 5), kBands[2]);

    // Bands across a 40 × 20 image: red on the left, yellow on the right.
    const Image source = bands({40, 20});
    struct Case {
        double degrees;
        Size size;
        gfx::Point red; // where the first band ends up
    };
    // The result grows to hold the turned picture. At 45 degrees both sides need (40 + 20) ×
    // 0.7071 = 42.4, which is rounded up to 43, and the left end swings to the upper left, where
    // (10, 10) still lies in the red band.
    const std::vector<Case> cases = {
        {90, {20, 40}, {10, 3}}, // clockwise: the left edge goes to the top
        {-90, {20, 40}, {10, 37}},
        {180, {40, 20}, {37, 10}},
        {45, {43, 43}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Both entry points must agree, so the same angle goes through degrees and through
        // radians.
        for (Image turned : {PV_Extensions::imageRotatedByDegrees(source, c.degrees),
                 PV_Extensions::imageRotatedByRadians(source, c.degrees * std::numbers::pi / 180)}) {
            EXPECT_EQ(turned.scale(), 1);
            EXPECT_EQ(turned.size(), c.size);
            EXPECT_TRUE(near(turned.pixel(static_cast<int>(c.red.x), static_cast<int>(c.red.y)), kBands[0]));
        }
    }
    EXPECT_EQ(PV_Extensions::imageRotatedByDegrees(source, 45).pixel(0, 0).alpha, 0) << "corners stay clear";
}

TEST_F(ImageHelpersTest, StarOnThumbDrawsOnlyTheStarCentred)
{
    const Color blue = Color::rgb(0, 0, 255);
    Image thumb = PV_Extensions::addStarToThumb(
        Image::solidColor(kOrange, {40, 30}), Image::solidColor(blue, {10, 10}));
    EXPECT_EQ(thumb.size(), (Size{40, 30}));
    // The star's origin is ((40 - 10) / 2, (30 - 10) / 2) = (15, 10), so its last pixel is (24,
    // 19). The thumb contributes only its size, and the pixels just outside the star stay
    // transparent.
    EXPECT_EQ(thumb.pixel(15, 10), blue);
    EXPECT_EQ(thumb.pixel(24, 19), blue);
    EXPECT_EQ(thumb.pixel(14, 10).alpha, 0) << "the thumb's own pixels are not drawn";
    EXPECT_EQ(thumb.pixel(25, 20).alpha, 0);
}

} // namespace
