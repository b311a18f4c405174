/*
 * Taps voice clip views in a real window and checks how they work with the shared clip player and
 * the music streamer. A tap goes through the player, while the bar and the reset of a view follow
 * the player's progress notification. The tests post that notification themselves, so they can
 * give positions and ends without any sound. Downloads are held for the whole test, which keeps a
 * tapped clip in its starting state.
 */
#include "audio/public/KRAudioPlayView.h"
#include "audio/public/EWAudioStreamer.h"
#include "audio/public/KRAudioPlayerManger.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "ui/Window.h"

#include <vector>

using namespace velmora::test;

namespace {

class VoiceViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // A clip's download never answers here: a quick failure would end the clip (and reset its
        // view) while a tap is still settling.
        server().on("sns/get_audio_k", [never = std::make_shared<standin::Hold>()](const standin::Request&) {
            // The hold is made once, when the handler is registered, and every reply shares it;
            // nothing releases it.
            auto reply = standin::Reply::json({{"ret", 0}});
            reply.hold = never;
            return reply;
        });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    std::shared_ptr<KRAudioPlayView> voice(int32_t audioID, double y = 0)
    {
        auto view = KRAudioPlayView::make({0, y, 345, 44});
        view->setAudioID(audioID);
        view->setAudioLen(12345);
        window->addSubview(view);
        // Layout has to run before a tap, since it gives the button its frame. Callers place views
        // 50 points apart so that rows 44 high don't overlap.
        window->layoutIfNeeded();
        return view;
    }
    // Posts what the player would post, to all views at once; a view has to pick out its own clip
    // by audioID.
    static void progress(int32_t audioID, double currentTime, double duration, bool finished = false)
    {
        base::NotificationCenter::defaultCenter().post(KRAudioPlayerManger::kPlayProcessNotification, {},
            base::Json::object({{"audioID", audioID}, {"currentTime", currentTime}, {"duration", duration},
                {"finished", finished}}));
    }
    KRAudioPlayerManger& player() { return KRAudioPlayerManger::sharedKRAudioPlayerManger(); }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
};

TEST_F(VoiceViewTest, ShowsWholeSecondsOfTheLength)
{
    struct Case {
        int32_t milliseconds;
        const char* text;
    };
    // The seconds are cut, not rounded, and never turned into minutes: 1999 ms reads 1 and 60000
    // ms reads 60.
    for (const Case& c :
        std::vector<Case>{{0, "0”"}, {999, "0”"}, {1999, "1”"}, {12345, "12”"}, {60000, "60”"}}) {
        auto view = KRAudioPlayView::make({0, 0, 345, 44});
        view->setAudioLen(c.milliseconds);
        EXPECT_EQ(view->timeLabel()->text(), c.text) << c.milliseconds;
        EXPECT_EQ(view->audioLen(), c.milliseconds);
    }
}

TEST_F(VoiceViewTest, LaysOutButtonLabelAndBarInTheColumn)
{
    auto view = voice(7);
    EXPECT_EQ(view->playBtn()->frame(), (ui::Rect{0, 0, 44, 44}));
    EXPECT_EQ(view->timeLabel()->frame(), (ui::Rect{44, 0, 60, 44}));
    EXPECT_EQ(view->progressView()->frame(), (ui::Rect{0, 36, 345, 2}));
}

TEST_F(VoiceViewTest, TapPlaysThroughThePlayerAndPausesTheMusic)
{
    EWAudioStreamer::shareManager().play();
    auto view = voice(7);
    ASSERT_TRUE(ui.tap(view->playBtn()));
    EXPECT_TRUE(view->playBtn()->isSelected());
    EXPECT_EQ(player().audioID(), 7);
    // The clip counts as playing from the tap on, although its download is still held.
    EXPECT_EQ(player().playingAudioIDForTesting(), 7);
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPause());

    // A second tap stops the clip and resets only that view.
    ASSERT_TRUE(ui.tap(view->playBtn()));
    EXPECT_FALSE(view->playBtn()->isSelected());
    EXPECT_FALSE(player().isTimerRunning());
}

TEST_F(VoiceViewTest, AViewWithoutAClipStaysIdleButPausesTheMusic)
{
    EWAudioStreamer::shareManager().play();
    auto playing = voice(7, 0);
    auto none = voice(0, 50);
    ASSERT_TRUE(ui.tap(playing->playBtn()));
    ASSERT_TRUE(ui.tap(none->playBtn()));
    EXPECT_FALSE(none->playBtn()->isSelected());
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPause());
    // The clipless view leaves the player alone, so clip 7 stays current and its view stays
    // selected.
    EXPECT_EQ(player().audioID(), 7);
    EXPECT_TRUE(playing->playBtn()->isSelected());
}

TEST_F(VoiceViewTest, TappingAnotherClipResetsThePlayingView)
{
    auto a = voice(7, 0);
    auto b = voice(8, 50);
    ASSERT_TRUE(ui.tap(a->playBtn()));
    // 5 of 10 seconds puts the bar at 0.5, so the reset after the second tap can be seen.
    progress(7, 5, 10);
    EXPECT_DOUBLE_EQ(a->progressView()->progress(), 0.5);

    ASSERT_TRUE(ui.tap(b->playBtn()));
    EXPECT_FALSE(a->playBtn()->isSelected());
    EXPECT_EQ(a->progressView()->progress(), 0);
    // The finish of clip 7 resets every view, b among them, so b has to be selected after that
    // message has gone out.
    EXPECT_TRUE(b->playBtn()->isSelected());
    EXPECT_EQ(player().audioID(), 8);
    EXPECT_EQ(player().lastAudioID(), 7);
}

TEST_F(VoiceViewTest, FollowsOnlyItsOwnClipAndAnyFinish)
{
    auto a = voice(7, 0);
    // A second view of clip 7 that is never tapped: its bar moves with the clip, but its button
    // stays unselected.
    auto same = voice(7, 50);
    auto other = voice(9, 100);
    ASSERT_TRUE(ui.tap(a->playBtn()));

    progress(7, 3, 4);
    EXPECT_DOUBLE_EQ(a->progressView()->progress(), 0.75);
    EXPECT_DOUBLE_EQ(same->progressView()->progress(), 0.75);
    EXPECT_FALSE(same->playBtn()->isSelected());
    EXPECT_EQ(other->progressView()->progress(), 0);

    // A duration of 0 leaves the bar where it was.
    progress(7, 3, 0);
    EXPECT_DOUBLE_EQ(a->progressView()->progress(), 0.75);

    // Any clip's end resets every view.
    progress(9, 0, 0, true);
    EXPECT_FALSE(a->playBtn()->isSelected());
    EXPECT_EQ(a->progressView()->progress(), 0);
    EXPECT_EQ(same->progressView()->progress(), 0);
}

TEST_F(VoiceViewTest, StopsObservingWhenReleased)
{
    auto view = voice(7);
    std::weak_ptr<KRAudioPlayView> weak = view;
    // The window holds a reference too, so both it and the local one must go. If the view is still
    // alive after that, something else, such as its own observer, is keeping it.
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(weak.expired());
    // Posting after the release shows that no handler still reaches for the destroyed view.
    progress(7, 1, 2, true);
}

} // namespace
