#include "ui/Tour.h"
#include "ClientProcess.h"
#include "ClientStart.h"
#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "core/app/NotifyNames.h"
#include "core/util/BrintUtil.h"
#include "kits/Camera.h"
#include "kits/PhotoAlbum.h"
#include "support/Display.h"
#include "support/ServiceTest.h"
#include "ui/GtkWebEngine.h"
#include "ui/UIDriver.h"
#include "uikit/support/KRVStaticUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace velmora::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// `value` in `bytes` little-endian bytes.
std::string littleEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// The client started as main starts it headless, against the stand-in with the sample community, on
// the headless run's clock: real time that a wait with nothing left but timers moves ahead; the replies
// come when they come.
class TourTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
        base::RunLoop::resetMain(std::make_shared<base::LeapingClock>());
        ClientStart::prepare();
        // As main does: the album the tour picks pictures from.
        kits::PhotoAlbum::shared().seedFromSamples();
        // As ./run does headless: the camera shows the sample's QR card.
        kits::Camera::shared().setPhotoPath(VELMORA_SOURCE_DIR "/resources/sample/camera/qr.png");
        kits::Camera::shared().setReadDelay(kits::Camera::kTourReadDelay);
    }

    std::shared_ptr<ui::TourPlayer> play(ui::Tour tour, bool checkLayout = false)
    {
        ui::TourPlayer::Options options;
        options.folder = folder();
        options.hooks = ClientStart::tourHooks();
        // The tour's waits are sized for ./run; here they only guard against a hang.
        options.waitScale = 6;
        // Each failure with what was on screen as it failed: its picture goes with the test's home.
        options.report = [this](const std::string& line) {
            failed_ += line + "\non screen then:\n" + ui::UIDriver().describeScreen() + "\n";
        };
        // As --check-layout does: what each picture shows is checked while it shows.
        if (checkLayout) {
            options.pictured = [this](const std::string& picture) {
                for (const auto& finding : ui::UIDriver().checkLayout(ClientStart::layoutRules()))
                    layout_.push_back(
                        std::filesystem::path(picture).stem().string() + ": " + finding.describe());
            };
        }
        auto player = ui::TourPlayer::make(std::move(tour), std::move(options));
        player->start();
        // Only a guard against a hang: under the sanitizers on a busy machine the tour takes minutes.
        EXPECT_TRUE(loop().runUntil([&player] { return player->isFinished(); }, 600));
        return player;
    }
    std::string folder() const { return home() + "/screenshots"; }
    // The failures of the tours played, each with what showed.
    const std::string& failed() const { return failed_; }
    // What the layout check found at the pictures, each as "NN-name: finding".
    const std::vector<std::string>& layoutFindings() const { return layout_; }

private:
    std::string failed_;
    std::vector<std::string> layout_;
};

// The pictures `tour` writes into `folder` when every step goes well.
std::vector<std::string> picturesOf(const ui::Tour& tour, const std::string& folder)
{
    std::vector<std::string> pictures;
    for (const auto& step : tour.steps) {
        if (step.action == ui::TourStep::Action::Screenshot) {
            char number[8];
            std::snprintf(number, sizeof number, "%02zu-", pictures.size() + 1);
            pictures.push_back(folder + "/" + number + step.text + ".png");
        }
    }
    return pictures;
}

// On the real web engine, as the client runs: the tour taps links inside the pages. Every picture's
// screen passes the layout check with the client's rules.
TEST_F(TourTest, TheDefaultTourPlaysEveryStepAndWritesEveryPicture)
{
    VELMORA_REQUIRE_DISPLAY();
    ui::setWebEngineFactory(ui::gtkWebEngineFactory({}));
    std::string error;
    auto tour = ui::Tour::read(base::Bundle::main().folder() + "/tour/default.json", error);
    ASSERT_TRUE(tour) << error;
    const std::vector<std::string> expected = picturesOf(*tour, folder());

    ClientStart::startClient();
    auto player = play(std::move(*tour), true);
    EXPECT_THAT(player->failures(), IsEmpty()) << failed();
    EXPECT_EQ(player->written(), expected);
    EXPECT_THAT(layoutFindings(), IsEmpty());
    for (const auto& path : expected)
        EXPECT_GT(base::fileSize(path).value_or(0), 0u) << path;
}

// The steps of `tour` up to the first picture by which every kind of step it has has played once.
size_t stepsThroughEveryKind(const ui::Tour& tour)
{
    std::set<ui::TourStep::Action> all, played;
    for (const auto& step : tour.steps)
        all.insert(step.action);
    for (size_t i = 0; i < tour.steps.size(); ++i) {
        played.insert(tour.steps[i].action);
        if (tour.steps[i].action == ui::TourStep::Action::Screenshot && played == all)
            return i + 1;
    }
    return tour.steps.size();
}

// The client itself in its window on the display (./test starts Xvfb when there is none), as
// `./run --tour FILE` plays it there, without the pauses between steps: the window's own loop, the
// real clock, SDL's events. Every screen plays headless above; here the real clock makes each
// transition take its time, so the window plays the default tour until every kind of step has played.
// Its waits last as long as the headless test's: they are sized for ./run, not for a loaded machine.
// The window stays open after a tour, so the test closes it once the client has said where its
// pictures are, as the window's close button would.
TEST_F(TourTest, TheDefaultTourPlaysInAWindow)
{
    VELMORA_REQUIRE_DISPLAY();
    const std::string defaultFile = VELMORA_SOURCE_DIR "/resources/tour/default.json";
    std::string error;
    auto whole = ui::Tour::read(defaultFile, error);
    ASSERT_TRUE(whole) << error;
    const size_t played = stepsThroughEveryKind(*whole);
    base::Json file = base::parseJson(base::readFile(defaultFile).value_or("")).value_or(base::Json());
    ASSERT_EQ(file["steps"].size(), whole->steps.size());
    file["steps"].erase(file["steps"].begin() + static_cast<std::ptrdiff_t>(played), file["steps"].end());
    const std::string tourFile = home() + "/window-tour.json";
    ASSERT_TRUE(base::writeFileAtomically(tourFile, file.dump()));
    auto tour = ui::Tour::read(tourFile, error);
    ASSERT_TRUE(tour) << error;
    ASSERT_EQ(tour->steps.size(), played);
    const std::string pictures = home() + "/window-shots";
    const std::vector<std::string> expected = picturesOf(*tour, pictures);
    // What the recordings hear: a second of silence, not the machine's microphone.
    const std::string wav = "RIFF" + littleEndian(36 + 16000, 4) + "WAVEfmt " + littleEndian(16, 4)
        + littleEndian(1, 2) + littleEndian(1, 2) + littleEndian(8000, 4) + littleEndian(16000, 4)
        + littleEndian(2, 2) + littleEndian(16, 2) + "data" + littleEndian(16000, 4)
        + std::string(16000, '\0');
    ASSERT_TRUE(base::writeFileAtomically(home() + "/silence.wav", wav));

    const std::string log = home() + "/window.log";
    ClientProcess client(home() + "/window-home",
        {"--service", server().hostPort(), "--chat-port", std::to_string(chatServer().port()), "--tour",
            tourFile, "--step-delay", "0", "--wait-scale", "6", "--screenshots", pictures, "--camera",
            VELMORA_SOURCE_DIR "/resources/sample/camera/qr.png", "--microphone", home() + "/silence.wav"},
        log);
    ASSERT_TRUE(client.started());
    const std::string done = "velmora: " + std::to_string(expected.size()) + " screenshots in ";
    // Only a guard against a hang; the tour takes about as long as headless.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (client.running() && base::readFile(log).value_or("").find(done) == std::string::npos
        && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string said = base::readFile(log).value_or("");
    ASSERT_NE(said.find(done), std::string::npos) << said;
    // Closed as its close button would; a tour with failures ends it with status 1.
    EXPECT_EQ(client.close(), 0) << said;
    EXPECT_EQ(said.find("velmora: tour step"), std::string::npos) << said;
    for (const auto& path : expected)
        EXPECT_GT(base::fileSize(path).value_or(0), 0u) << path;
}

// The member logs in on the login page as anyone would: the page sends the login, closes, and the
// session and the member's rights come from the service.
TEST_F(TourTest, LogsInAsASampleMemberOnTheLoginPage)
{
    std::vector<base::Json> announced;
    auto observer = base::NotificationCenter::defaultCenter().addObserver(NotifyNames::kUserLoginStatus,
        [&announced](const base::Notification& note) { announced.push_back(note.userInfo); });
    std::string error;
    auto tour = ui::Tour::parse(R"({"steps": [
        {"wait": {"class": "HNPTabBarButton"}, "timeout": 15},
        {"login": "13800000000"},
        {"login": "nobody"}
    ]})",
        error);
    ASSERT_TRUE(tour) << error;

    ClientStart::startClient();
    auto player = play(std::move(*tour));
    EXPECT_THAT(player->failures(),
        ElementsAre("step 3 (login nobody): no such member in the sample community (" + folder()
            + "/01-step-3-failed.png)"));
    ASSERT_EQ(server().requests("c/login_app_comm2").size(), 1u);
    EXPECT_TRUE(BrintUtil::isLogined());
    EXPECT_EQ(BrintUtil::getUdidStr(), "20001");
    EXPECT_EQ(BrintUtil::getPhoneStr(), "13800000000");
    // The session the service issued with the login.
    EXPECT_EQ(BrintUtil::getSessionIdStr().size(), 32u);
    // The member's rights as the service tells them once logged in (the sample gives 林小溪 1).
    EXPECT_EQ(KRVStaticUtil::storedUserPm(), 1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].value("user_name", ""), "林小溪");
    EXPECT_EQ(announced[0].value("session_id", ""), BrintUtil::getSessionIdStr());
    EXPECT_EQ(ui::UIDriver().findIdentifier("login-account"), nullptr);
}

} // namespace
} // namespace velmora::test
