#include "ui/Tour.h"
#include "ClientStart.h"
#include "base/Bundle.h"
#include "base/Files.h"
#include "base/NotificationCenter.h"
#include "core/app/NotifyNames.h"
#include "core/util/BrintUtil.h"
#include "kits/Camera.h"
#include "kits/PhotoAlbum.h"
#include "support/ServiceTest.h"
#include "ui/GtkWebEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace velmora::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The client started as main starts it, against the stand-in with the sample community, on the real
// clock: the splash lasts its seconds and the replies come when they come.
class TourTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
        base::RunLoop::resetMain(std::make_shared<base::RealClock>());
        ClientStart::prepare();
        // As main does: the album the tour picks pictures from.
        kits::PhotoAlbum::shared().seedFromSamples();
        // As ./run does headless: the camera shows the sample's QR card.
        kits::Camera::shared().setPhotoPath(VELMORA_SOURCE_DIR "/resources/sample/camera/qr.png");
        kits::Camera::shared().setReadDelay(kits::Camera::kTourReadDelay);
    }

    std::shared_ptr<ui::TourPlayer> play(ui::Tour tour)
    {
        ui::TourPlayer::Options options;
        options.folder = folder();
        options.hooks = ClientStart::tourHooks();
        options.report = [](const std::string&) {};
        auto player = ui::TourPlayer::make(std::move(tour), std::move(options));
        player->start();
        // Only a guard against a hang: under the sanitizers on a busy machine the tour takes minutes.
        EXPECT_TRUE(loop().runUntil([&player] { return player->isFinished(); }, 600));
        return player;
    }
    std::string folder() const { return home() + "/screenshots"; }
};

// On the real web engine, as the client runs: the tour taps links inside the pages.
TEST_F(TourTest, TheDefaultTourPlaysEveryStepAndWritesEveryPicture)
{
    auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    ui::setWebEngineFactory(ui::gtkWebEngineFactory({}));
    std::string error;
    auto tour = ui::Tour::read(base::Bundle::main().folder() + "/tour/default.json", error);
    ASSERT_TRUE(tour) << error;
    std::vector<std::string> expected;
    for (const auto& step : tour->steps) {
        if (step.action == ui::TourStep::Action::Screenshot) {
            char number[8];
            std::snprintf(number, sizeof number, "%02zu-", expected.size() + 1);
            expected.push_back(folder() + "/" + number + step.text + ".png");
        }
    }

    ClientStart::startClient();
    auto player = play(std::move(*tour));
    EXPECT_THAT(player->failures(), IsEmpty());
    EXPECT_EQ(player->written(), expected);
    for (const auto& path : expected)
        EXPECT_GT(base::fileSize(path).value_or(0), 0u) << path;
}

TEST_F(TourTest, LogsInAsASampleMemberWithTheSessionTheServiceIssues)
{
    std::vector<base::Json> announced;
    auto observer = base::NotificationCenter::defaultCenter().addObserver(NotifyNames::kUserLoginStatus,
        [&announced](const base::Notification& note) { announced.push_back(note.userInfo); });
    std::string error;
    auto tour = ui::Tour::parse(R"({"steps": [{"login": "13800000000"}, {"login": "nobody"}]})", error);
    ASSERT_TRUE(tour) << error;

    auto player = play(std::move(*tour));
    EXPECT_THAT(player->failures(),
        ElementsAre("step 2 (login nobody): no such member in the sample community (" + folder()
            + "/01-step-2-failed.png)"));
    EXPECT_TRUE(BrintUtil::isLogined());
    EXPECT_EQ(BrintUtil::getUdidStr(), "20001");
    EXPECT_EQ(BrintUtil::getPhoneStr(), "13800000000");
    auto renewals = server().requests("comm/get_udid_session");
    ASSERT_EQ(renewals.size(), 1u);
    EXPECT_EQ(renewals[0].param("udid"), "20001");
    EXPECT_EQ(renewals[0].param("safe_md5"), "sample-safe-20001");
    EXPECT_EQ(BrintUtil::getSessionIdStr().size(), 32u);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].value("user_name", ""), "林小溪");
    EXPECT_EQ(announced[0].value("session_id", ""), BrintUtil::getSessionIdStr());
}

} // namespace
} // namespace velmora::test
