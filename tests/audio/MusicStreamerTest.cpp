/*
 * Drives the shared audio streamer, the shared track list, the lock screen handler and the music
 * bar against a sample server, with a clock the tests move themselves. A track goes into the list
 * first, is made the current one, and is then handed to the streamer; readiness arrives later, so
 * the tests pump until the playing flag is set before they check anything that depends on sound.
 * The streamer and the list are singletons that the bar and the lock screen handler also act on,
 * so a step taken through one of them shows up in the others. The bar tests build on the streamer
 * fixture and add a recording delegate and a bar placed in the key window.
 */
#include "audio/music/BackgroundPlayTool.h"
#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicManager.h"
#include "audio/public/TopicMusicPlayerView.h"
#include "core/app/AttachmentType.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "uikit/text/LetterSize.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "media/AudioOutput.h"
#include "net/Reachability.h"
#include "ui/Application.h"
#include "ui/NowPlayingInfoCenter.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using standin::Reply;

// An entry of the sample's music channel: "9101" to "9104" are 33 to 52 s long, any other id plays
// the 1.5 s sample.
std::shared_ptr<MusicInfo> musicTrack(const std::string& id, const std::string& duration = "45000]")
{
    // Each call makes a new object, so two tracks with the same id differ as pointers but carry
    // the same address; checks by address may use a fresh one, checks by identity may not. The
    // duration is text in milliseconds with a closing bracket: "45000]" shows up later as a slider
    // maximum of 45 and the label "0:45".
    auto info = std::make_shared<MusicInfo>();
    info->postId = id;
    info->name = "歌" + id;
    info->singer = "阿木";
    info->duration = duration;
    info->mp3Url = ApiUrl::getNetFMAudioById(id);
    return info;
}

// Progress goes to one list and the events to another, so the order of events can be compared
// exactly however many ticks fall between them.
class StreamerListener : public EWPlayDelegate {
public:
    void audioStreamerPlayingWithProgress(float seconds) override { ticks.push_back(seconds); }
    void audioStreamerdidFinishPlaying() override { calls.push_back("finished"); }
    void audioPlayingSuccess() override { calls.push_back("ready"); }
    std::vector<float> ticks;
    std::vector<std::string> calls;
};

class MusicStreamerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it already use the server.
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        server().loadSample(base::Bundle::main().folder() + "/sample");
        // Wi-Fi is forced so that loading a track does not raise the mobile data alert; the test
        // of that alert overrides it.
        net::Reachability::shared().setForcedStatus(net::Reachability::Status::ReachableViaWiFi);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The forced status sits in a shared object that outlives the fixture, so it is lifted
        // here instead of leaking into the next test.
        net::Reachability::shared().setForcedStatus(std::nullopt);
        ServiceTest::TearDown();
    }

    EWAudioStreamer& streamer() { return EWAudioStreamer::shareManager(); }

    // Loads the entry as the list's only one and waits until it plays.
    void playTrack(std::shared_ptr<MusicInfo> info)
    {
        // The list and its current index are set before the load, so list and streamer agree on
        // the track by the time playback starts.
        MusicManager::shareManager().setModels({info});
        MusicManager::shareManager().modelAtModel(0);
        streamer().setAudioMuiscWithAudioInfo(info);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(pumpUntil([&] { return streamer().isPlaying(); }));
    }

    // Moves the clock in small steps, letting the decoding keep up as it does in real time.
    void play(double seconds)
    {
        // The tolerance stops rounding in the repeated sum from adding a nearly empty last step.
        // play(2.01) makes 40 steps of 0.05 s and a final one of about 0.01 s, which std::min cuts
        // to what is left.
        for (double done = 0; done < seconds - 1e-9; done += 0.05) {
            advance(std::min(0.05, seconds - done));
            waitUntilIdle();
        }
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
};

TEST_F(MusicStreamerTest, WarnsOnceWithoutWifi)
{
    // Replaces the Wi-Fi status from the set-up before the first load, since it is the load that
    // raises the alert.
    net::Reachability::shared().setForcedStatus(net::Reachability::Status::NotReachable);
    streamer().setAudioMuiscWithAudioInfo(musicTrack("9101"));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:当前处于非wifi状态下，将会消耗流量播放"});
    streamer().setAudioMuiscWithAudioInfo(musicTrack("9102"));
    // The first alert is never dismissed, so a count of one means that the second load added none.
    EXPECT_EQ(alertsOnScreen().size(), 1u) << "the second track says nothing";
    EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(musicTrack("9102")->mp3Url))
        << "the load did not wait";
}

// The download folder's copy wins over the music cache's, and both over the stream.
TEST_F(MusicStreamerTest, PlaysALocalCopyFirst)
{
    // The file name has to be the track's name plus ".mp3", here "歌" and the id 7, for the local
    // copy to be found.
    const std::string download = AttachmentType::downloadPathForName("歌7.mp3");
    const std::string cached = AttachmentType::musicCachePathForName("歌7.mp3");
    const std::string bytes = *base::readFile(base::Bundle::main().folder() + "/sample/audio/sample.mp3");
    ASSERT_TRUE(base::writeFileAtomically(download, bytes));
    ASSERT_TRUE(base::writeFileAtomically(cached, bytes));
    struct Case {
        const char* name;
        std::string url;
    } cases[] = {
        {"download folder", "file://" + download},
        {"music cache", "file://" + cached},
        {"network", musicTrack("7")->mp3Url},
    };
    // The order of the cases matters: each round deletes the copy it has just played, so the next
    // round falls through to the next source.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh entry is needed each round, because playing overwrites its address with the one
        // that was chosen.
        auto entry = musicTrack("7");
        playTrack(entry);
        EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(c.url));
        EXPECT_EQ(entry->mp3Url, c.url) << "the entry keeps the address it played";
        streamer().pause();
        if (c.url.rfind("file://", 0) == 0)
            base::removeItem(c.url.substr(7));
    }
    // The streamed track stays in the music cache, whole.
    ASSERT_TRUE(pumpUntil([&] { return base::fileExists(cached); }));
    // Id 7 is outside 9101 to 9104, so the server streams the short sample and the cached file
    // must equal it byte for byte.
    EXPECT_EQ(
        base::readFile(cached), base::readFile(base::Bundle::main().folder() + "/sample/audio/sample.mp3"));
}

TEST_F(MusicStreamerTest, OneTimerTicksWholeSecondsWhilePlaying)
{
    auto listener = std::make_shared<StreamerListener>();
    // The listener is attached before the load; otherwise the "ready" call could pass unrecorded.
    streamer().setDelegate(listener);
    playTrack(musicTrack("9101"));
    EXPECT_EQ(listener->calls, std::vector<std::string>{"ready"});
    // The track is already playing, so this second start must reuse the running timer. A second
    // timer would give about 40 ticks below instead of 20.
    streamer().play();
    EXPECT_TRUE(streamer().hasTimer());
    listener->ticks.clear();
    // Slightly more than 2 s, so that the position has reached the whole second 2 at the last
    // tick. Twenty ticks in that time means one every 0.1 s, with one either way for where the
    // first falls.
    play(2.01);
    // Twenty ticks of one timer, whole seconds.
    EXPECT_NEAR(static_cast<double>(listener->ticks.size()), 20, 1);
    EXPECT_EQ(listener->ticks.back(), 2);
    EXPECT_EQ(streamer().PlayProgress, 2);
    for (float tick : listener->ticks)
        EXPECT_EQ(tick, static_cast<float>(static_cast<int>(tick)));

    streamer().pause();
    EXPECT_FALSE(streamer().hasTimer());
    EXPECT_TRUE(streamer().isPause());
    listener->ticks.clear();
    play(1);
    EXPECT_TRUE(listener->ticks.empty());
    streamer().seekToTime(20);
    // With the timer gone while paused, the action is called by hand: it reports the position
    // after the seek once, without playback having to run.
    streamer().handleTimerAction();
    EXPECT_EQ(listener->ticks, std::vector<float>{20});
    streamer().play();
    EXPECT_TRUE(streamer().hasTimer());
}

TEST_F(MusicStreamerTest, APauseBeforeReadinessDoesNotStopTheStart)
{
    MusicManager::shareManager().setModels({musicTrack("9102")});
    streamer().setAudioMuiscWithAudioInfo(musicTrack("9102"));
    // The pause arrives while the item is still loading. Readiness starts playback regardless and
    // leaves the pause flag clear.
    streamer().pause();
    ASSERT_TRUE(pumpUntil([&] { return streamer().isPlaying(); }));
    EXPECT_FALSE(streamer().isPause());
}

// A track that cannot load says so; the flags stay as they were.
TEST_F(MusicStreamerTest, AFailedItemShowsAToastAndKeepsTheFlags)
{
    // A good track plays first so that the playing flag is already set; only then can the test
    // show that a failure leaves it alone.
    playTrack(musicTrack("9103"));
    server().enqueue("sns/get_audio_k", Reply::text("<html>gone</html>", "text/html", 404));
    auto broken = musicTrack("31");
    streamer().setAudioMuiscWithAudioInfo(broken);
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("播放出错") != nullptr; }));
    EXPECT_TRUE(streamer().isPlaying());
    // The body of the error reply must not end up in the music cache, where it would be taken for
    // a local copy the next time.
    EXPECT_FALSE(base::fileExists(AttachmentType::musicCachePathForName("歌31.mp3")));

    server().enqueue(
        "sns/get_audio_k", Reply::text("<html>" + std::string(5000, 'x') + "</html>", "text/html"));
    streamer().setAudioMuiscWithAudioInfo(musicTrack("32"));
    // Waits on the item's status and not on the toast, since the toast of the first failure could
    // still be on screen and satisfy the search at once.
    ASSERT_TRUE(pumpUntil([&] {
        return media::StreamItem::Status::Failed == streamer().audioPayer().currentItem()->status();
    }));
    EXPECT_TRUE(streamer().isPlaying());
}

// The end tells the delegate, then the end block; the streamer neither advances nor stops.
TEST_F(MusicStreamerTest, TheEndTellsTheDelegateThenTheBlock)
{
    auto listener = std::make_shared<StreamerListener>();
    streamer().setDelegate(listener);
    // The block writes into the listener's own list, which makes the order between delegate and
    // block visible.
    streamer().FinishPlayingBlock = [&] { listener->calls.push_back("block"); };
    auto first = musicTrack("40", "1500]");
    // The second entry gives the streamer somewhere to go, so staying on index 0 proves that it
    // did not advance.
    MusicManager::shareManager().setModels({first, musicTrack("41")});
    MusicManager::shareManager().modelAtModel(0);
    streamer().setAudioMuiscWithAudioInfo(first);
    ASSERT_TRUE(pumpUntil([&] { return streamer().isPlaying(); }));
    // Two seconds run past the end of the 1.5 s sample.
    play(2);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"ready", "finished", "block"}));
    EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(first->mp3Url));
    EXPECT_EQ(streamer().currentIndex, 0);
    EXPECT_TRUE(streamer().isPlaying());
    EXPECT_TRUE(streamer().hasTimer());
}

TEST_F(MusicStreamerTest, TheLockScreenControlsAndPublishes)
{
    using Subtype = ui::RemoteControlEvent::Subtype;
    auto& list = MusicManager::shareManager();
    auto third = musicTrack("3", "185000]");
    list.setModels({musicTrack("1"), musicTrack("2"), third});
    list.modelAtModel(2);
    streamer().setAudioMuiscWithAudioInfo(third);
    ASSERT_TRUE(pumpUntil([&] { return streamer().isPlaying(); }));
    EXPECT_TRUE(streamer().isPlaying());
    // Every play and pause button toggles.
    for (Subtype subtype : {Subtype::Play, Subtype::Pause, Subtype::TogglePlayPause, Subtype::Play}) {
        // The state is read afresh before each event because the subtype does not decide the
        // outcome. Starting from playing, the four events give paused, playing, paused, playing,
        // so even Play pauses a running track.
        const bool was = streamer().isPlaying();
        BackgroundPlayTool::BackgroundPlayRemoteControlReceivedWithEvent({subtype});
        EXPECT_EQ(streamer().isPlaying(), !was);
    }
    streamer().play();
    // The progress is set by hand just before the refresh, which gives the elapsed time a known
    // value. The duration comes from the entry: 185000 ms becomes 185.0 s.
    streamer().PlayProgress = 7;
    BackgroundPlayTool::ReloadData();
    auto info = ui::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "歌3");
    EXPECT_EQ(info->artist, "阿木");
    EXPECT_EQ(info->playbackDuration, 185.0);
    EXPECT_EQ(info->elapsedPlaybackTime, 7.0);

    // Stop and seeking do nothing at all, not even a refresh.
    ui::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(ui::NowPlayingInfo{});
    for (Subtype subtype : {Subtype::Stop, Subtype::BeginSeekingForward, Subtype::EndSeekingBackward}) {
        BackgroundPlayTool::BackgroundPlayRemoteControlReceivedWithEvent({subtype});
        EXPECT_TRUE(streamer().isPlaying());
        // The published info was blanked before the loop, so a title here would reveal a refresh.
        EXPECT_FALSE(ui::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()->title);
    }

    // Next on the third of three loads the first and refreshes the title.
    BackgroundPlayTool::BackgroundPlayRemoteControlReceivedWithEvent({Subtype::NextTrack});
    EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(musicTrack("1")->mp3Url));
    EXPECT_EQ(list.currentIndex, 0);
    EXPECT_EQ(ui::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()->title, "歌1");
    // Previous wraps the other way, from index 0 to index 2.
    BackgroundPlayTool::BackgroundPlayRemoteControlReceivedWithEvent({Subtype::PreviousTrack});
    EXPECT_EQ(list.currentIndex, 2);
    // The third track streamed whole into the music cache, so it now plays from there.
    EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(
        "file://" + AttachmentType::musicCachePathForName("歌3.mp3")));
}

class BarSteps : public TopicMusicPlayerViewDelegate {
public:
    void LastOneAudios() override { steps.push_back("last"); }
    void NextHeadAudios() override { steps.push_back("next"); }
    std::vector<std::string> steps;
};

class MusicBarTest : public MusicStreamerTest {
protected:
    // Puts a new bar into the window and lays it out, so its controls have their frames before a
    // test reads or touches them.
    std::shared_ptr<TopicMusicPlayerView> makeBar()
    {
        auto bar = std::make_shared<TopicMusicPlayerView>(ui::Rect{0, 64, 375, 425});
        bar->setDelegate(delegate);
        window->addSubview(bar);
        bar->layoutIfNeeded();
        return bar;
    }

    // Held by the fixture and given to each bar made in a test, so their steps land in one list.
    std::shared_ptr<BarSteps> delegate = std::make_shared<BarSteps>();
};

// A post that is not the list's current track plays its own track as the list's only entry, whatever
// played before; shown again it does not restart.
TEST_F(MusicBarTest, APostOffTheListPlaysItsOwnTrack)
{
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<MusicInfo>> list;
        int32_t current;
        bool playing;
        // Each case its own post: a track played once is played from the music cache after.
        std::string post;
    } cases[] = {
        {"no list", {}, 0, false, "900"},
        {"another track playing", {musicTrack("9101", "180000]"), musicTrack("9102")}, 0, true, "901"},
        {"listed but not current", {musicTrack("902"), musicTrack("9102")}, 1, false, "902"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        MusicManager::shareManager().setModels(c.list);
        // Sets only the index and loads nothing, which lets the third case list the post without
        // it being the current track.
        MusicManager::shareManager().currentIndex = c.current;
        if (c.playing) {
            streamer().setAudioMuiscWithAudioInfo(c.list[0]);
            ASSERT_TRUE(pumpUntil([&] { return streamer().isPlaying(); }));
        }
        auto bar = makeBar();
        auto own = musicTrack(c.post);
        bar->showPost(own);
        EXPECT_EQ(bar->Info(), own);
        // The post replaces the old list altogether. With a single entry there is nothing to step
        // to, hence the hidden buttons below.
        EXPECT_EQ(MusicManager::shareManager().dataArray(), std::vector<std::shared_ptr<MusicInfo>>{own});
        EXPECT_EQ(MusicManager::shareManager().currentIndex, 0);
        EXPECT_TRUE(bar->lastBtn()->isHidden());
        EXPECT_TRUE(bar->nextBtn()->isHidden());
        EXPECT_TRUE(bar->ButtionBackView()->isHidden());
        EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(own->mp3Url));
        EXPECT_EQ(bar->musicSlider()->maximumValue(), 45);
        EXPECT_EQ(bar->TotalTimeLab()->text(), "0:45");
        // The playing flag alone is not enough: in the second case it may still be set from the
        // track before, so the new item must be ready too.
        ASSERT_TRUE(pumpUntil([&] {
            const auto item = streamer().audioPayer().currentItem();
            return item && item->status() == media::StreamItem::Status::ReadyToPlay && streamer().isPlaying();
        }));
        EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(own->mp3Url));
        EXPECT_TRUE(bar->PlayOrPauseBt()->isSelected());
        // 1.2 s stays inside the 1.5 s sample these ids play, and the label drops the fraction to
        // show "0:01".
        play(1.2);
        EXPECT_EQ(bar->ResidualTimeLab()->text(), "0:01");

        const auto item = streamer().audioPayer().currentItem();
        auto again = makeBar();
        // A new object with the same id: the bar must recognise the playing track by its content,
        // not by its pointer. An unchanged item pointer shows that nothing was loaded again.
        again->showPost(musicTrack(c.post));
        EXPECT_EQ(streamer().audioPayer().currentItem(), item) << "the playing track goes on";
        // Silences the streamer and takes both bars away, so the next case starts without them.
        streamer().pause();
        bar->removeFromSuperview();
        again->removeFromSuperview();
    }
}

// A post whose record names no playable clip shows it and loads nothing; no post changes nothing.
TEST_F(MusicBarTest, APostWithoutAClipLoadsNothing)
{
    auto bar = makeBar();
    bar->showPost(nullptr);
    EXPECT_FALSE(bar->isSetUp());
    auto silent = musicTrack("900", "");
    silent->mp3Url.clear();
    bar->showPost(silent);
    EXPECT_EQ(bar->Info(), silent);
    // Gives a load that should not have begun the time to show itself before the checks that
    // nothing plays.
    waitUntilIdle();
    EXPECT_FALSE(streamer().isPlaying());
    EXPECT_FALSE(streamer().isPlayingCurrentAudioWithUrl(""));
    EXPECT_EQ(bar->TotalTimeLab()->text(), "0:00");
}

TEST_F(MusicBarTest, StepsWrapTellTheDelegateAndRest)
{
    auto& list = MusicManager::shareManager();
    list.setModels({musicTrack("9101"), musicTrack("9102"), musicTrack("9103")});
    list.currentIndex = 2;
    auto bar = makeBar();
    // The page's own entry of the list's current track: the bar moves through the list.
    bar->showPost(musicTrack("9103"));
    // No entry of its own means that the bar follows the shared list. The list therefore keeps its
    // three tracks and the step buttons stay visible.
    EXPECT_FALSE(bar->Info());
    EXPECT_FALSE(bar->nextBtn()->isHidden());
    EXPECT_EQ(list.countOfModels(), 3);
    EXPECT_EQ(bar->currentIndex, 2);
    EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(musicTrack("9103")->mp3Url));
    // The current index is the last, 2, so next wraps to 0 in the bar and in the list alike, and
    // the delegate is told once.
    bar->NextHeadAudio();
    EXPECT_EQ(bar->currentIndex, 0);
    EXPECT_EQ(list.currentIndex, 0);
    EXPECT_TRUE(streamer().isPlayingCurrentAudioWithUrl(musicTrack("9101")->mp3Url));
    EXPECT_EQ(delegate->steps, std::vector<std::string>{"next"});
    EXPECT_FALSE(bar->nextBtn()->isUserInteractionEnabled());
    // A step blocks the button for 1.5 s: it is still off after 1.4 s and on again once another
    // 0.1 s has passed.
    advance(1.4);
    EXPECT_FALSE(bar->nextBtn()->isUserInteractionEnabled());
    advance(0.1);
    EXPECT_TRUE(bar->nextBtn()->isUserInteractionEnabled());
    bar->LastOneAudio();
    EXPECT_EQ(bar->currentIndex, 2);
    EXPECT_EQ(delegate->steps, (std::vector<std::string>{"next", "last"}));

    // The lock screen's steps redraw the bar.
    streamer().currentIndex = 2;
    // The step is made on the streamer, from the index set just above, and not on the bar; the bar
    // has to follow from 2 to 0.
    streamer().NextHeadAudio();
    EXPECT_EQ(bar->currentIndex, 0);
}

// A tap within 10 points of the slider seeks; farther away it does not.
TEST_F(MusicBarTest, ATapNearTheSliderSeeks)
{
    playTrack(musicTrack("9101"));
    auto bar = makeBar();
    bar->showPost(musicTrack("9101"));
    const auto slider = bar->musicSlider();
    ASSERT_EQ(slider->maximumValue(), 45);
    const ui::Rect track = slider->trackRectForBounds(slider->bounds());
    // The 4 points taken off at both ends cancel out, so this is the middle of the track and
    // stands for half of 45, which is 22.5.
    const double midX = track.x() + 4 + (track.width() - 8) / 2;
    // One distance on either side of the 10 point limit, measured downwards from the slider's
    // lower edge.
    for (const double below : {8.0, 12.0}) {
        // Resetting the value lets the second round tell an ignored tap, which leaves 0, from the
        // 22.5 of the first.
        slider->setValue(0);
        ui::Touch touch;
        touch.location = slider->convertPointTo({midX, slider->bounds().height() + below}, nullptr);
        bar->touchesBegan(touch);
        if (below < 10) {
            EXPECT_NEAR(slider->value(), 22.5, 0.01);
            // The seek has to finish before the player's time is read; the slider itself moves at
            // once.
            waitUntilIdle();
            EXPECT_NEAR(streamer().audioPayer().currentTime().seconds(), 22.5, 0.05);
        } else {
            EXPECT_EQ(slider->value(), 0);
        }
    }
}

// The download button reads the member's language, whole, its letters no smaller than the bar's
// times and in the middle of its border (Tibetan's were about 6 points high, against the top).
TEST_F(MusicBarTest, TheDownloadButtonReadsTheLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        // The language is set before the bar is made, so the bar is built with it.
        QLLocalizable::setUserlanguage(language);
        auto bar = makeBar();
        bar->layoutIfNeeded();
        auto button = bar->DownloadAudioBt();
        button->layoutIfNeeded();
        const auto drawn = button->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, localized("下载"));
        EXPECT_FALSE(drawn->cut);
        const auto time = bar->ResidualTimeLab()->drawnText();
        ASSERT_TRUE(time);
        // Compares the height of the drawn letters, not the font sizes, because scripts fill the
        // same point size differently. A tenth less than the time label is allowed.
        EXPECT_GE(drawn->ink.height(), time->ink.height() * 0.9);
        // Tibetan's "ma", a letter of the body's height only, as tall as the times' digits.
        if (std::string(language) == "bo-CN") {
            const double size = button->titleLabel()->font().pointSize();
            EXPECT_GE(LetterSize::inkHeight("\u0f58", size), time->ink.height() * 0.9) << size;
        } else {
            EXPECT_EQ(button->titleLabel()->font().pointSize(), 13);
        }
        // The drawn area is given in the label's coordinates and is moved into the button's, so
        // that it can be held against the button's bounds and middle.
        const ui::Rect ink = button->titleLabel()->convertRectTo(drawn->ink, button.get());
        EXPECT_TRUE(button->bounds().contains(ink)) << ink.y() << " " << ink.height();
        EXPECT_NEAR(ink.midY(), button->bounds().midY(), 1.5);
        EXPECT_LE(button->frame().maxX(), bar->bounds().width() - 15);
    }
    // The language is set through a static call and not on the fixture, so it is put back for
    // whatever runs next.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(MusicBarTest, DownloadsIntoTheDownloadFolderOnce)
{
    auto entry = musicTrack("9104");
    playTrack(entry);
    auto bar = makeBar();
    bar->showPost(entry);
    const std::string target = AttachmentType::downloadPathForName("歌9104.mp3");

    // Twice refused: nothing is left, and it says so.
    server().enqueue("sns/get_audio_k", Reply::text("busy", "text/plain", 503));
    // A single download uses up both refusals, which means it asks a second time before giving up.
    // Were it to ask once only, this reply would be left over and fail the next download.
    server().enqueue("sns/get_audio_k", Reply::text("busy", "text/plain", 503));
    // Playing the track may have left a copy in the music cache. Removing it makes the download go
    // to the server, where the refusals wait.
    base::removeItem(AttachmentType::musicCachePathForName("歌9104.mp3"));
    bar->DownLoadAudio();
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("文件“歌9104”下载失败") != nullptr; }));
    EXPECT_FALSE(base::fileExists(target));
    // Neither the finished file nor the partial one may stay behind, or a later try could mistake
    // it for a completed download.
    EXPECT_FALSE(base::fileExists(target + ".part"));

    // The queued refusals are spent, so this try gets the sample clip and the saved file must
    // match it whole.
    bar->DownLoadAudio();
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("文件“歌9104”下载成功") != nullptr; }));
    EXPECT_EQ(base::readFile(target),
        base::readFile(base::Bundle::main().folder() + "/sample/audio/music-9104.mp3"));
    // The file is now in the download folder, so the answer comes at once, without pumping for a
    // transfer.
    bar->DownLoadAudio();
    EXPECT_TRUE(ui.findText("该文件已下载过"));
}

} // namespace
