#include "GfxPrinters.h"
#include "TestCard.h"
#include "gfx/Image.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using WindowTest = velmora::test::VelmoraTest;

TEST_F(WindowTest, HeadlessRunWritesTheTestCard)
{
    std::string folder = home() + "/screenshots";
    std::string command = std::string(VELMORA_APP_PATH) + " --headless --screenshots '" + folder + "' > '"
        + home() + "/out.txt' 2>&1";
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
    EXPECT_EQ(frame->pixelWidth(), 750);
    EXPECT_EQ(frame->pixelHeight(), 1334);
    gfx::Point probe = TestCard::kHeaderProbe;
    EXPECT_EQ(
        frame->pixel(static_cast<int>(probe.x * 2), static_cast<int>(probe.y * 2)), TestCard::kHeaderColor);
    gfx::Color below = frame->pixel(4, 1300);
    EXPECT_EQ(below, TestCard::kBackgroundColor);
}

} // namespace
