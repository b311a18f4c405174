#include "ClientStart.h"
#include "DesktopWindow.h"
#include "support/Display.h"
#include "support/ServiceTest.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Tour.h"
#include "ui/UIDriver.h"
#include "uikit/feedback/TRMProgressView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora::test {
namespace {

// The client in its own window (made hidden, so that only what the client asks for is drawn: a shown
// window also answers the display server's expose events), against the stand-in with the sample
// community, on a clock that leaps over waits.
class WindowRestTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
        base::RunLoop::resetMain(std::make_shared<base::LeapingClock>());
        ClientStart::prepare();
    }
    void TearDown() override
    {
        ui::Screen::setDisplayHook(nullptr);
        ServiceTest::TearDown();
    }

    // Turns the window until `done` holds; the time-out only guards against a hang.
    bool turnUntil(DesktopWindow& window, const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!done() && std::chrono::steady_clock::now() < limit)
            window.turn(ui::TourPlayer::kPollInterval);
        return done();
    }
    // Plays `steps` (a tour's JSON list) to its end.
    void play(DesktopWindow& window, const std::string& steps)
    {
        std::string error;
        auto tour = ui::Tour::parse(R"({"steps": )" + steps + "}", error);
        ASSERT_TRUE(tour) << error;
        ui::TourPlayer::Options options;
        options.folder = home() + "/shots";
        options.waitScale = 6;
        options.hooks = ClientStart::tourHooks();
        auto player = ui::TourPlayer::make(std::move(*tour), std::move(options));
        player->start();
        ASSERT_TRUE(turnUntil(window, [&player] { return player->isFinished(); }));
        ASSERT_TRUE(player->failures().empty()) << player->failures().front();
        waitUntilIdle();
        window.turn(0);
    }
    // `seconds` of the clock, a tenth at a time, each answered and handled, the window turned between.
    void rest(DesktopWindow& window, double seconds)
    {
        for (double passed = 0; passed < seconds; passed += 0.1) {
            advance(0.1);
            waitUntilIdle();
            window.turn(0);
        }
    }
};

// On the discover tab with nothing changing the window presents nothing for half a minute of the
// clock: no spinner of a tab not on screen, no timer marking the screen changed. Once the member pulls
// the list, frames come again, and stop once it has settled.
TEST_F(WindowRestTest, AtRestTheWindowPresentsNothingUntilSomethingChanges)
{
    VELMORA_REQUIRE_DISPLAY();
    DesktopWindow::Options options;
    options.hidden = true;
    DesktopWindow window(
        [](gfx::Painter& painter, gfx::Size size) { ui::Application::shared().render(painter, size); },
        options);
    ui::Screen::setDisplayHook([&window] { window.setNeedsDisplay(); });
    ASSERT_TRUE(window.open());

    ClientStart::startClient();
    std::string error;
    auto tour = ui::Tour::parse(R"({"steps": [
        {"wait": {"class": "HNPTabBarButton"}, "timeout": 15},
        {"tab": 3},
        {"wait": {"text": "社区里正在进行的活动"}},
        {"idle": true}
    ]})",
        error);
    ASSERT_TRUE(tour) << error;
    ui::TourPlayer::Options play;
    play.folder = home() + "/shots";
    play.waitScale = 6;
    auto player = ui::TourPlayer::make(std::move(*tour), std::move(play));
    player->start();
    ASSERT_TRUE(turnUntil(window, [&player] { return player->isFinished(); }));
    ASSERT_TRUE(player->failures().empty()) << player->failures().front();
    waitUntilIdle();
    window.turn(0);

    const uint64_t settled = window.presentedFrames();
    EXPECT_GT(settled, 0u);
    rest(window, 30);
    EXPECT_EQ(window.presentedFrames(), settled) << "frames presented at rest";

    // The list pulled down: it moves, refreshes and settles.
    ui::UIDriver().swipe({187, 200}, {187, 500}, 6, 0.3);
    window.turn(0);
    EXPECT_GT(window.presentedFrames(), settled) << "a change is presented";
    rest(window, 5);
    const uint64_t again = window.presentedFrames();
    rest(window, 30);
    EXPECT_EQ(window.presentedFrames(), again) << "frames presented at rest after the refresh";
    window.close();
}

// At rest on the me tab only the level bar's stripes move, and each frame draws only the bar's
// rectangle; once the member leaves the tab the stripes no longer tick.
TEST_F(WindowRestTest, OnTheMeTabOnlyTheLevelBarIsDrawnAndLeavingItStopsItsStripes)
{
    VELMORA_REQUIRE_DISPLAY();
    DesktopWindow::Options options;
    options.hidden = true;
    DesktopWindow window(
        [](gfx::Painter& painter, gfx::Size size) { ui::Application::shared().render(painter, size); },
        options);
    ui::Screen::setDisplayAreaHook([&window](const std::optional<gfx::Rect>& area) {
        if (area)
            window.setNeedsDisplay(*area);
        else
            window.setNeedsDisplay();
    });
    ASSERT_TRUE(window.open());
    ClientStart::startClient();
    play(window, R"([
        {"wait": {"class": "HNPTabBarButton"}, "timeout": 15},
        {"login": "20001"},
        {"tab": 4},
        {"wait": {"text": "UID：20001"}},
        {"idle": true}
    ])");
    if (HasFatalFailure())
        return;
    auto bar = ui::UIDriver().findClass<TRMProgressView>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isStriping());
    const gfx::Rect shown = bar->convertRectTo(bar->bounds(), nullptr);
    rest(window, 1);
    const uint64_t onMe = window.presentedFrames();
    rest(window, 1);
    EXPECT_GT(window.presentedFrames(), onMe) << "the stripes move";
    // The bar's rectangle out to whole pixels, nothing more.
    const gfx::Rect drawn = window.lastDrawnArea();
    EXPECT_LE(drawn.minX(), shown.minX());
    EXPECT_LE(drawn.minY(), shown.minY());
    EXPECT_GE(drawn.maxX(), shown.maxX());
    EXPECT_GE(drawn.maxY(), shown.maxY());
    EXPECT_LE(drawn.width(), shown.width() + 1);
    EXPECT_LE(drawn.height(), shown.height() + 1);

    play(window, R"([{"tab": 3}, {"wait": {"text": "社区里正在进行的活动"}}, {"idle": true}])");
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(bar->isStriping());
    const float offset = bar->offset();
    rest(window, 30);
    EXPECT_FALSE(bar->isStriping());
    EXPECT_EQ(bar->offset(), offset) << "the stripes tick after the me tab was left";
    window.close();
}

} // namespace
} // namespace velmora::test
