/*
 * Drives the voice recording panel through its buttons on a test clock and checks what the user
 * sees, which files exist and what the delegate hears. A press starts recording and a release of
 * more than a second shows the play face at once, while the clip is converted to AMR in the
 * background. The delegate hears of the clip when that conversion is done, so tests pump until the
 * host's list grows. From the play face a clip can be played, recorded again or sent. Lengths
 * reach the delegate in milliseconds.
 */
#include "audio/public/AudioRecordView.h"

#include "audio/recording/PlayProgressBar.h"
#include "core/util/QLLocalizable.h"
#include "support/LongWordsLanguage.h"
#include "support/UIDriver.h"
#include "uikit/support/Tint.h"

#include "base/Files.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Stands in for the screen that owns the panel and keeps what it is told, so a test can check both
// the content and the number of calls.
class Host : public AudioRecordDelegate {
public:
    void audioRecordViewCreatedAudio(AudioRecordView&, const std::string& path, long audioLen) override
    {
        created.emplace_back(path, audioLen);
    }
    void audioRecordViewWithCancelAudio(AudioRecordView&) override { ++cancelled; }
    void sendAudio(const std::string& path, long audioLen) override { sent.emplace_back(path, audioLen); }

    std::vector<std::pair<std::string, long>> created;
    std::vector<std::pair<std::string, long>> sent;
    int cancelled = 0;
};

class AudioRecordViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The tests compare captions with their Chinese texts, so the language is fixed before the
        // panel is made.
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        panel = AudioRecordView::make({0, 0, 375, AudioRecordView::kHeight});
        host = std::make_shared<Host>();
        panel->setDelegate(host);
        // Most tests run without the send button. The one that needs it makes a panel of its own.
        panel->setHiddenSendBtn(true);
        window->addSubview(panel);
    }

    // Lists the converted clips in the temporary folder by their suffix, which leaves out the WAV
    // being recorded.
    std::vector<std::string> amrFiles() const
    {
        std::vector<std::string> names;
        for (const auto& info : base::contentsOfFolder(base::tmpFolder()))
            if (info.name.ends_with(".bgamr"))
                names.push_back(info.name);
        return names;
    }

    // Returns at the release, when the conversion may still be running. Use recordClip when the
    // finished file is needed.
    void press(double seconds)
    {
        panel->recordBtn()->sendActionsForControlEvents(ui::TouchDown);
        advance(seconds);
        panel->recordBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    }

    // Later subviews lie on top, and the play face counts as in front when it is the last but one,
    // directly under the topmost view. Before it has been made the answer is false.
    bool playFaceInFront() const
    {
        const auto& views = panel->subviews();
        return panel->playView() && views.size() >= 2 && views[views.size() - 2] == panel->playView();
    }

    // The bars lit, by their distance from the middle (65 inner, 90, 115 outer), left and right.
    std::vector<std::pair<double, bool>> litBars() const
    {
        // The order is that of voiceBgs, which the expected lists follow: inner pair first, left
        // before right. 187.5 is the middle of the panel's 375 points.
        std::vector<std::pair<double, bool>> lit;
        for (const auto& bar : panel->voiceBgs())
            if (bar->isSelected())
                lit.emplace_back(std::abs(bar->center().x - 187.5), bar->center().x > 187.5);
        return lit;
    }

    // A kept clip, converted and on the play face.
    void recordClip(double seconds)
    {
        // Waits for one more clip than before and not for a fixed number, so it also works after
        // earlier recordings in the same test.
        const size_t before = host->created.size();
        press(seconds);
        pumpUntil([&] { return host->created.size() == before + 1; });
        waitUntilIdle();
    }

    void tapPlay() { panel->playBtn()->sendActionsForControlEvents(ui::TouchUpInside); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<AudioRecordView> panel;
    std::shared_ptr<Host> host;
};

// Each further pair needs a louder peak: 0 dB lights all six bars, -10 four, -20 the inner two and
// -30 none. Cancelling clears them, so the next case starts dark.
TEST_F(AudioRecordViewTest, TheMeterLightsTheInnerPairsByPeakPower)
{
    ASSERT_EQ(panel->voiceBgs().size(), 6u);
    struct Case {
        double peak; // dB
        std::vector<std::pair<double, bool>> lit;
    };
    const Case cases[] = {
        {0, {{65, false}, {65, true}, {90, false}, {90, true}, {115, false}, {115, true}}},
        {-10, {{65, false}, {65, true}, {90, false}, {90, true}}},
        {-20, {{65, false}, {65, true}}},
        {-30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peak);
        media::AudioInput::shared().setTone(1000, c.peak);
        panel->record();
        EXPECT_TRUE(litBars().empty()) << "nothing lit before the first tick";
        // Long enough for the meter to have ticked, as nothing is lit right after record().
        advance(0.35);
        EXPECT_EQ(litBars(), c.lit);
        panel->recordCancel();
        EXPECT_TRUE(litBars().empty());
    }
}

TEST_F(AudioRecordViewTest, TheBadgeCountsWholeSecondsAfterTheFirst)
{
    panel->record();
    // What the badge shows at each tick, 0.1 s to 2.5 s ("" while hidden).
    std::vector<std::string> shown;
    // Entry i is the badge at (i + 1) tenths of a second, so shown[10] is 1.1 s and shown[20] is
    // 2.1 s. The entries for exactly 1.0 s and 2.0 s are not checked, as sums of 0.1 are inexact
    // and may fall on either side.
    for (int tick = 1; tick <= 25; ++tick) {
        advance(0.1);
        shown.push_back(panel->timeBtn()->isHidden() ? "" : panel->timeBtn()->titleForState(ui::StateNormal));
    }
    EXPECT_EQ(std::count(shown.begin(), shown.begin() + 9, ""), 9) << "hidden all through the first second";
    EXPECT_EQ(shown[10], "1\u201D");
    EXPECT_EQ(shown[18], "1\u201D");
    EXPECT_EQ(shown[20], "2\u201D");
    EXPECT_EQ(shown[24], "2\u201D");
    panel->recordFinished();
    EXPECT_EQ(panel->playDuration()->text(), "2\u201D") << "the play face takes the badge's length";
}

// The button toggles between playing and paused, but a pause is not resumed: the third tap makes
// another player that starts at 0. The old player is kept in `first` for the comparison.
TEST_F(AudioRecordViewTest, PlayPauseAndPlayAgainRestartsWithANewPlayer)
{
    media::AudioInput::shared().setTone(440, -6);
    recordClip(2);
    tapPlay();
    auto first = panel->avPlay();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(panel->playBtn()->isSelected());
    EXPECT_EQ(panel->messageLabel()->text(), "点击暂停");
    EXPECT_EQ(media::AudioSession::shared().category(), "playback") << "playing leaves play-and-record";
    // The ring moves in ticks of a tenth of a second. At 0.55 s the last tick was at 0.5 s, so a
    // clip of 2 s shows 0.5 / 2 = 0.25 and not 0.275. The extra 0.05 keeps the check away from a
    // tick.
    advance(0.55);
    EXPECT_NEAR(panel->playProgress()->value(), 0.25, 1e-6);

    tapPlay();
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(panel->playBtn()->isSelected());
    EXPECT_EQ(panel->messageLabel()->text(), "点击播放");
    advance(1);
    EXPECT_NEAR(panel->playProgress()->value(), 0.25, 1e-6) << "the ring stands while paused";

    tapPlay();
    ASSERT_TRUE(panel->avPlay());
    EXPECT_NE(panel->avPlay(), first);
    EXPECT_EQ(panel->avPlay()->currentTime(), 0) << "from the start";
    // One tick of the new player has passed: 0.1 / 2 = 0.05, so the ring began again and did not
    // go on from 0.25.
    advance(0.15);
    EXPECT_NEAR(panel->playProgress()->value(), 0.05, 1e-6);

    // Together with the 0.15 s before, this runs past the end of the 2 s clip, where the button
    // and the caption go back by themselves.
    advance(2);
    EXPECT_EQ(panel->playProgress()->value(), 1) << "full at the end";
    EXPECT_FALSE(panel->playBtn()->isSelected());
    EXPECT_EQ(panel->messageLabel()->text(), "点击播放");
}

TEST_F(AudioRecordViewTest, TheRingIsHalfFullHalfWayThroughTheClip)
{
    media::AudioInput::shared().setTone(440, -6);
    recordClip(2);
    tapPlay();
    advance(1.05);
    ASSERT_NEAR(panel->playProgress()->value(), 0.5, 1e-6);
    EXPECT_EQ(panel->playProgress()->accessibilityLabel, "50%");

    // Sampled in the band between the play button (radius 41) and the ring's clip (radius 50):
    // clockwise from the top, the first half is in the stroke colour, the second still the track.
    const auto shot = ui.snapshot();
    // The snapshot may have more than one pixel to a point, so positions are worked out in points
    // and scaled last.
    const double scale = shot.pixelWidth() / 375.0;
    // The angle runs clockwise from the top around (187.5, 85). The cosine is subtracted because y
    // grows downwards: 90 degrees gives (232.5, 85), on the right.
    const auto at = [&](double degrees) {
        const double radians = degrees * std::acos(-1) / 180;
        return shot.pixel(static_cast<int>((187.5 + 45 * std::sin(radians)) * scale),
            static_cast<int>((85 - 45 * std::cos(radians)) * scale));
    };
    // The angles keep 20 degrees clear of the top and the bottom, where the two colours meet and
    // edges may be blended.
    for (double degrees : {20.0, 90.0, 160.0}) {
        SCOPED_TRACE(degrees);
        EXPECT_EQ(at(degrees), Tint::themeColorOrDefault());
    }
    for (double degrees : {200.0, 270.0, 340.0}) {
        SCOPED_TRACE(degrees);
        EXPECT_EQ(at(degrees), ui::Color::rgb(238, 238, 238));
    }
}

TEST_F(AudioRecordViewTest, AConversionThatWritesNoFrameHandsNothingOnAndReturnsToIdle)
{
    // The temporary folder cannot take the AMR file.
    ASSERT_TRUE(base::removeItem(base::tmpFolder()));
    // With a plain file where the folder should be, no file can be created below that path.
    ASSERT_TRUE(base::writeFileAtomically(home() + "/tmp", "not a folder"));
    press(1.5);
    // The play face is shown at the release, before the result of the conversion is known, so a
    // failure has to take it away again.
    EXPECT_TRUE(playFaceInFront());
    waitUntilIdle();

    EXPECT_TRUE(host->created.empty());
    EXPECT_FALSE(playFaceInFront());
    EXPECT_EQ(panel->messageLabel()->text(), "长按开始录音");
    EXPECT_TRUE(panel->timeBtn()->isHidden());
    EXPECT_TRUE(litBars().empty());

    // The next press records as usual once the folder is back.
    ASSERT_TRUE(base::removeItem(home() + "/tmp"));
    recordClip(1.5);
    ASSERT_EQ(host->created.size(), 1u);
    EXPECT_TRUE(base::fileExists(host->created[0].first));
    EXPECT_TRUE(playFaceInFront());
}

// The limit is strict: a press of exactly 1.0 s is still dropped. A dropped press leaves no WAV,
// no AMR file and no call to the delegate, and the caption goes back to its idle text.
TEST_F(AudioRecordViewTest, APressOfASecondOrLessIsDroppedWithoutATrace)
{
    EXPECT_EQ(panel->messageLabel()->text(), "长按开始录音");
    for (double seconds : {0.9, 1.0}) {
        SCOPED_TRACE(seconds);
        panel->recordBtn()->sendActionsForControlEvents(ui::TouchDown);
        EXPECT_EQ(panel->messageLabel()->text(), "松开结束录音");
        // The press is split so that the badge can be looked at just before the release, and the
        // two parts still add up to `seconds`.
        advance(seconds - 0.05);
        EXPECT_TRUE(panel->timeBtn()->isHidden()) << "no badge in the first second";
        advance(0.05);
        panel->recordBtn()->sendActionsForControlEvents(ui::TouchUpInside);
        waitUntilIdle();

        EXPECT_FALSE(base::fileExists(panel->urlPlay()));
        EXPECT_TRUE(amrFiles().empty());
        EXPECT_TRUE(host->created.empty());
        EXPECT_EQ(panel->messageLabel()->text(), "长按开始录音");
        EXPECT_TRUE(panel->timeBtn()->isHidden());
        EXPECT_FALSE(playFaceInFront());
        // The measured time outlives the dropped recording and can be read after it.
        EXPECT_NEAR(panel->recordTime(), seconds, 1e-9);
    }
}

// The badge and the play face round down to whole seconds, so 1.5 s shows as 1, while the delegate
// and the file name carry the exact 1500 ms.
TEST_F(AudioRecordViewTest, AKeptPressBecomesOneAmrFileAndOneCall)
{
    panel->recordBtn()->sendActionsForControlEvents(ui::TouchDown);
    advance(1.2);
    EXPECT_FALSE(panel->timeBtn()->isHidden());
    EXPECT_EQ(panel->timeBtn()->titleForState(ui::StateNormal), "1\u201D");
    advance(0.3);
    panel->recordBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(playFaceInFront());
    EXPECT_EQ(panel->messageLabel()->text(), "点击播放");
    EXPECT_EQ(panel->playDuration()->text(), "1\u201D");
    EXPECT_TRUE(panel->insertBtn()->isHidden());
    // The play face is already up, but the file is reported later. The idle wait after this would
    // let a second, unwanted call come in before the count is checked.
    pumpUntil([&] { return !host->created.empty(); });
    waitUntilIdle();

    ASSERT_EQ(host->created.size(), 1u);
    const auto& [path, length] = host->created[0];
    EXPECT_EQ(length, 1500);
    auto files = amrFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(base::tmpFolder() + "/" + files[0], path);
    EXPECT_TRUE(files[0].starts_with("0_user_tmp")) << files[0];
    EXPECT_TRUE(files[0].ends_with(".1500.bgamr")) << files[0];
    // 1.5 s hold 75 frames of 20 ms, so the file has 6 + 32 * 75 = 2406 bytes.
    EXPECT_EQ(base::fileSize(path), 6u + 32u * 75u) << "1.5 s of 20 ms frames";
    // The WAV has 4096 bytes ahead of its samples, then 8000 samples a second of two bytes each:
    // 4096 + 24000 = 28096.
    EXPECT_EQ(base::fileSize(panel->urlPlay()), 4096u + 1.5 * 8000 * 2) << "the WAV stays for playing";
}

// Leaving the button is enough to cancel, with no release needed. The recorder stops and the WAV
// is gone before the clock moves again.
TEST_F(AudioRecordViewTest, DraggingOffTheButtonDeletesTheRecordingAtOnce)
{
    panel->recordBtn()->sendActionsForControlEvents(ui::TouchDown);
    advance(1.5);
    panel->recordBtn()->sendActionsForControlEvents(ui::TouchDragOutside);
    EXPECT_FALSE(base::fileExists(panel->urlPlay()));
    EXPECT_TRUE(panel->timeBtn()->isHidden());
    EXPECT_FALSE(panel->recorder()->isRecording());
    EXPECT_EQ(panel->messageLabel()->text(), "松开结束录音") << "the prompt stays";
    // Time passes and pending work runs, so a conversion started by mistake would have shown
    // itself by now.
    advance(1);
    waitUntilIdle();
    EXPECT_TRUE(host->created.empty());
    EXPECT_TRUE(amrFiles().empty());
    EXPECT_FALSE(playFaceInFront());
}

// Recording again reports a cancel to the delegate and returns to the idle face. The names must
// differ, or the second clip would replace a file the delegate was already given.
TEST_F(AudioRecordViewTest, ReRecordDropsTheClipAndTheNextOneGetsANewName)
{
    press(2);
    pumpUntil([&] { return host->created.size() == 1; });
    ASSERT_TRUE(panel->againBtn());
    EXPECT_EQ(panel->againBtn()->titleForState(ui::StateNormal), "重录");
    panel->againBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(host->cancelled, 1);
    EXPECT_FALSE(playFaceInFront());
    EXPECT_EQ(panel->messageLabel()->text(), "长按开始录音");

    press(3);
    pumpUntil([&] { return host->created.size() == 2; });
    EXPECT_NE(host->created[0].first, host->created[1].first);
    EXPECT_EQ(host->created[1].second, 3000);

    // Re-recording before the conversion ends: the dropped clip is never announced.
    press(1.25);
    panel->againBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    waitUntilIdle();
    EXPECT_EQ(host->created.size(), 2u);
    EXPECT_EQ(host->cancelled, 2);
}

// The caption under the button showed cut in Tibetan: in each face it shows whole, its taller letters
// given their height, below the button and within the panel.
TEST_F(AudioRecordViewTest, TheCaptionShowsWholeInEveryLanguage)
{
    // A made-up language with much longer captions, to test the layout beyond what the real
    // translations need.
    LongWordsLanguage longWords(home() + "/long-words",
        {{"长按开始录音", "Press and hold the button to record"},
            {"松开结束录音", "Let go of the button to finish"}});
    media::AudioInput::shared().setTone(440, -6);
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        // The language is set before the panel is made anew, so that its captions are built in
        // that language from the start.
        QLLocalizable::setUserlanguage(language);
        panel->removeFromSuperview();
        panel = AudioRecordView::make({0, 0, 375, AudioRecordView::kHeight});
        panel->setDelegate(host);
        panel->setHiddenSendBtn(true);
        window->addSubview(panel);
        // ASSERT_TRUE returns from the lambda alone, so a caption that was not drawn fails its own
        // check and the remaining faces are still looked at.
        const auto showsWhole = [&](const char* face) {
            SCOPED_TRACE(std::string(language) + " " + face);
            const auto& caption = panel->messageLabel();
            const auto drawn = caption->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            EXPECT_GE(caption->frame().minY(), panel->recordBtn()->frame().maxY());
            EXPECT_LE(caption->frame().maxY(), AudioRecordView::kHeight);
        };
        showsWhole("idle");
        // The host is shared by all rounds and its list keeps growing, so each round waits for one
        // clip more than it found.
        const size_t kept = host->created.size();
        panel->recordBtn()->sendActionsForControlEvents(ui::TouchDown);
        showsWhole("recording");
        advance(1.5);
        panel->recordBtn()->sendActionsForControlEvents(ui::TouchUpInside);
        showsWhole("recorded");
        pumpUntil([&] { return host->created.size() == kept + 1; });
        waitUntilIdle();
        tapPlay();
        showsWhole("playing");
        // The second tap pauses the clip, so nothing is still playing when the next round replaces
        // the panel.
        tapPlay();
        waitUntilIdle();
    }
    // The language is not a property of the panel, so it is put back by hand.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Sending makes a second AMR file from the same recording and hands it over through sendAudio,
// apart from the one announced when the recording ended. With nothing recorded an alert appears
// and the delegate hears nothing.
TEST_F(AudioRecordViewTest, TheShownSendButtonSendsASecondFileAndRefusesAnEmptyRecording)
{
    // This panel is added beside the fixture's and reports to the same host. It leaves the send
    // button as it is by default, which is shown.
    auto sending = AudioRecordView::make({0, 0, 375, AudioRecordView::kHeight});
    sending->setDelegate(host);
    window->addSubview(sending);
    sending->insert();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"发送失败:录音内容为空"});
    EXPECT_TRUE(host->sent.empty());

    sending->record();
    advance(1.6);
    sending->recordFinished();
    pumpUntil([&] { return host->created.size() == 1; });
    waitUntilIdle();
    ASSERT_TRUE(sending->insertBtn());
    EXPECT_FALSE(sending->insertBtn()->isHidden());
    advance(0.5);
    sending->insertBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    pumpUntil([&] { return !host->sent.empty(); });
    ASSERT_EQ(host->sent.size(), 1u);
    EXPECT_EQ(host->sent[0].second, 1600);
    EXPECT_NE(host->sent[0].first, host->created[0].first);
    // 1.6 s are 80 frames, so the sent file holds the whole clip: 6 + 32 * 80 = 2566 bytes.
    EXPECT_EQ(base::fileSize(host->sent[0].first), 6u + 32u * 80u);
    // The announced file is still there beside the sent one.
    EXPECT_EQ(amrFiles().size(), 2u);
}

} // namespace
