/*
 * Runs the built client as a child process and judges it from outside, by its exit status, its
 * printed output and the files it leaves. Each test writes a JSON tour into its temporary home,
 * passes the tour's path on the command line and then reads the results back from that same home.
 */
#include "DemoStyle.h"
#include "base/Files.h"
#include "gfx/GfxPrinters.h"
#include "gfx/Image.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using WindowTest = velmora::test::VelmoraTest;

// Runs the application with `arguments`; its exit status, with what it printed in out.txt.
int runApp(const std::string& home, const std::string& arguments)
{
    // Standard error follows standard output into out.txt, so a refusal can be read whichever
    // stream it went to. The single quotes keep a home path with spaces in one piece.
    std::string command
        = std::string(VELMORA_CLIENT_BINARY) + " " + arguments + " > '" + home + "/out.txt' 2>&1";
    int status = std::system(command.c_str());
    // A child that did not exit normally gives -1, which matches neither of the expected codes, 0
    // and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowTest, HeadlessTourWritesTheScreensItNames)
{
    std::string folder = home() + "/screenshots";
    std::string tour = home() + "/tour.json";
    ASSERT_TRUE(base::writeFileAtomically(
        tour, R"({"steps": [{"wait": {"text": "Velmora"}}, {"screenshot": "demo"}]})"));
    ASSERT_EQ(runApp(home(), "--demo --headless --tour '" + tour + "' --screenshots '" + folder + "'"), 0);

    std::string png = folder + "/01-demo.png";
    std::string error;
    auto frame = gfx::Image::fromFile(png, &error);
    ASSERT_TRUE(frame) << error;
    EXPECT_EQ(frame->pixelWidth(), 750);
    EXPECT_EQ(frame->pixelHeight(), 1334);
    // Probes are in points and the image has two pixels to a point, so a probe at x 10 reads pixel
    // column 20.
    gfx::Point probe = DemoStyle::kBarProbe;
    EXPECT_EQ(
        frame->pixel(static_cast<int>(probe.x * 2), static_cast<int>(probe.y * 2)), DemoStyle::kBarColor);
    gfx::Point below = DemoStyle::kBackgroundProbe;
    EXPECT_EQ(frame->pixel(static_cast<int>(below.x * 2), static_cast<int>(below.y * 2)),
        DemoStyle::kBackgroundColor);
}

TEST_F(WindowTest, ABrokenTourIsRefusedInOneLineBeforeAnythingStarts)
{
    std::string tour = home() + "/tour.json";
    ASSERT_TRUE(base::writeFileAtomically(tour, R"({"steps": [{"tab": 0}, {"tap": {"txt": "OK"}}]})"));
    // The first step is well formed and the second has an unknown key, so the message must name
    // step 2, counting from 1.
    EXPECT_EQ(runApp(home(), "--headless --tour '" + tour + "' --screenshots '" + home() + "/shots'"), 2);
    EXPECT_EQ(base::readFile(home() + "/out.txt").value_or(""),
        "velmora: tour " + tour
            + ": step 2: \"tap\" must be an object with one of \"text\", \"class\", \"identifier\", "
              "\"label\", \"tag\" or \"at\"\n");
    EXPECT_FALSE(base::fileExists(home() + "/shots"));
}

} // namespace
