#include "ClientStart.h"
#include "DesktopWindow.h"
#include "support/Display.h"
#include "support/ServiceTest.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Tour.h"
#include "ui/UIDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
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

} // namespace
} // namespace velmora::test
