/*
 * Runs the built application without a window and checks the screenshot it leaves behind, by its
 * size and by the colour at two probe points.
 */
#include "DemoStyle.h"
#include "GfxPrinters.h"
#include "gfx/Image.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using WindowTest = velmora::test::VelmoraTest;

TEST_F(WindowTest, HeadlessRunWritesTheStartScreen)
{
    std::string folder = home() + "/screenshots";
    // The quotes keep paths with spaces whole, and 2>&1 after the redirect sends both outputs to
    // out.txt.
    std::string command = std::string(VELMORA_APP_PATH) + " --demo --headless --screenshots '" + folder
        + "' > '" + home() + "/out.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::string png;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png")
            png = entry.path().string();
    }
    ASSERT_FALSE(png.empty()) << "no PNG in " << folder;
    std::string error;
    auto frame = gfx::Image::fromFile(png, &error);
    ASSERT_TRUE(frame) << error;
    // Two pixels per point: 375 by 667 points make 750 by 1334 pixels, and the probe points below
    // are doubled likewise.
    EXPECT_EQ(frame->pixelWidth(), 750);
    EXPECT_EQ(frame->pixelHeight(), 1334);
    gfx::Point probe = DemoStyle::kBarProbe;
    EXPECT_EQ(
        frame->pixel(static_cast<int>(probe.x * 2), static_cast<int>(probe.y * 2)), DemoStyle::kBarColor);
    gfx::Point below = DemoStyle::kBackgroundProbe;
    EXPECT_EQ(frame->pixel(static_cast<int>(below.x * 2), static_cast<int>(below.y * 2)),
        DemoStyle::kBackgroundColor);
}

} // namespace
