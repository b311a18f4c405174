#include "audio/public/KRAudioPlayerManger.h"
#include "audio/public/AmrConversion.h"
#include "audio/public/KRAudioPlayView.h"

#include "support/ServiceTest.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "media/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace {

// Appends the low `bytes` bytes of the value, lowest first, as WAV files need: 8000 in 4 bytes is
// 40 1f 00 00.
void put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// One progress notification, copied out so that it can be checked after later ones have arrived.
struct Message {
    double currentTime = 0;
    double duration = 0;
    int32_t audioID = 0;
    bool finished = false;
};

class KRAudioPlayerMangerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        observer = base::NotificationCenter::defaultCenter().addObserver(
            KRAudioPlayerManger::kPlayProcessNotification, [this](const base::Notification& notification) {
                // Ticks and ends go into the same list, so its size also shows messages nobody
                // expected.
                const base::Json& info = notification.userInfo;
                messages.push_back(
                    {base::doubleValue(info, "currentTime"), base::doubleValue(info, "duration"),
                        base::intValue(info, "audioID"), base::boolValue(info, "finished")});
            });
    }

    static KRAudioPlayerManger& player() { return KRAudioPlayerManger::sharedKRAudioPlayerManger(); }

    // An AMR clip of `seconds` of a tone, made by the client's own encoder.
    std::string clip(double seconds)
    {
        const auto samples = static_cast<uint32_t>(std::lround(seconds * 8000));
        std::string wav = "RIFF";
        // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
        // the data header make 36. One second of tone adds 16000.
        put(wav, 36 + samples * 2, 4);
        wav += "WAVEfmt ";
        // Two 16-bit fields are packed into one 32-bit value where they are neighbours, the first
        // in the low half: 1 | 1 << 16 is PCM with one channel, 2 | 16 << 16 is 2 bytes a frame
        // with 16 bits.
        for (uint32_t value : {16u, 1u | (1u << 16), 8000u, 16000u, 2u | (16u << 16)})
            put(wav, value, 4);
        wav += "data";
        put(wav, samples * 2, 4);
        for (uint32_t i = 0; i < samples; ++i)
            put(wav,
                static_cast<uint16_t>(std::lround(9000 * std::sin(2 * std::numbers::pi * 300 * i / 8000))),
                2);
        const std::string wavPath = home() + "/tone.wav", amrPath = home() + "/tone.amr";
        EXPECT_TRUE(base::writeFileAtomically(wavPath, wav));
        EXPECT_GT(ConvertWavToAmrFile(wavPath.c_str(), amrPath.c_str(), 1, 16), 0);
        return base::readFile(amrPath).value_or("");
    }

    static Reply amr(const std::string& bytes) { return Reply::text(bytes, "audio/amr"); }

    // Decodes a clip into the cache, as an earlier play would have left it.
    void cache(int32_t audioID, double seconds)
    {
        const std::string path = home() + "/cached.amr";
        ASSERT_TRUE(base::writeFileAtomically(path, clip(seconds)));
        // Only the decoded file is put in place, which is enough for the player to skip the
        // download.
        ASSERT_GT(ConvertAmrToWavFile(path.c_str(), KRAudioPlayerManger::accPath(audioID).c_str()), 0);
    }

    // Moves the clock in small steps, letting the decoding keep up as it does in real time (a download
    // may stay held meanwhile).
    void play(double seconds)
    {
        // The slack of 1e-9 keeps rounding in the repeated 0.05 from adding a tiny extra step at
        // the end.
        for (double done = 0; done < seconds - 1e-9; done += 0.05) {
            advance(std::min(0.05, seconds - done));
            // Each step waits until the background queue is idle and the loop has nothing due now.
            // One large jump of the clock would leave the decoding behind, and samples would be
            // passed over.
            pumpUntil([this] {
                base::BackgroundQueue::shared().waitUntilIdle();
                return loop().nextDueIn() != 0;
            });
        }
    }

    // Until the current clip plays (or its download ended without a player).
    void waitForDownload()
    {
        // The end of the download is not yet the start of the sound, so the work that follows it
        // is waited for as well. With no download running, the first wait ends at once.
        pumpUntil([] { return !player().operation().isActive(); });
        waitUntilIdle();
    }

    std::vector<Message> ticksOf(int32_t audioID) const
    {
        std::vector<Message> out;
        for (const Message& m : messages)
            if (!m.finished && m.audioID == audioID)
                out.push_back(m);
        return out;
    }
    size_t finishedCount(int32_t audioID) const
    {
        size_t count = 0;
        // A match adds 1 and anything else 0, because the bool is converted to a number.
        for (const Message& m : messages)
            count += m.finished && m.audioID == audioID;
        return count;
    }

    static bool exists(const std::string& path) { return base::fileSize(path).has_value(); }

    std::vector<Message> messages;
    base::ObserverToken observer;
};

TEST_F(KRAudioPlayerMangerTest, DownloadsDecodesPlaysAndEndsTheFirstClip)
{
    const std::string bytes = clip(1.0);
    server().enqueue("sns/get_audio_k", amr(bytes));
    player().startPlayWithAudioID(7);

    // The first clip ever replaces none: its message names 0 with no times, before anything else.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].audioID, 0);
    EXPECT_TRUE(messages[0].finished);
    EXPECT_EQ(messages[0].currentTime, 0);
    EXPECT_EQ(messages[0].duration, 0);
    EXPECT_EQ(player().playingAudioIDForTesting(), 7);

    waitForDownload();
    auto requests = server().requests("sns/get_audio_k");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("id"), "7");
    EXPECT_EQ(requests[0].param("k"), "amr");
    EXPECT_EQ(base::readFile(KRAudioPlayerManger::amrPath(7)), bytes);
    ASSERT_TRUE(exists(KRAudioPlayerManger::accPath(7)));
    EXPECT_FALSE(exists(KRAudioPlayerManger::accPath(7) + ".part"));
    ASSERT_TRUE(player().audioPlayer());
    EXPECT_TRUE(player().audioPlayer()->isPlaying());
    // AMR codes sound in frames of 20 ms, so lengths and positions here may be off by one frame.
    EXPECT_NEAR(player().audioPlayer()->duration(), 1.0, 0.021);

    // Ticks come every 0.1 s. Stopping at 0.55, halfway between two, makes the count of 5 certain.
    play(0.55);
    auto ticks = ticksOf(7);
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_NEAR(ticks.back().currentTime, 0.5, 0.021);
    EXPECT_NEAR(ticks.back().duration, player().audioPlayer()->duration(), 1e-9);

    // The natural end: both times are the length, the ticks stop.
    messages.clear();
    play(1.0);
    ASSERT_EQ(finishedCount(7), 1u);
    // The assertion above guarantees that there is a finished message to find, so the result can
    // be dereferenced.
    const Message end
        = *std::find_if(messages.begin(), messages.end(), [](const Message& m) { return m.finished; });
    EXPECT_EQ(end.currentTime, end.duration);
    EXPECT_NEAR(end.duration, 1.0, 0.021);
    EXPECT_FALSE(player().isTimerRunning());
    EXPECT_FALSE(player().playingAudioIDForTesting());
    messages.clear();
    play(0.5);
    EXPECT_TRUE(messages.empty());

    // Again: out of the cache, from the start.
    player().startPlayWithAudioID(7);
    EXPECT_EQ(server().requests("sns/get_audio_k").size(), 1u);
    EXPECT_TRUE(player().audioPlayer()->isPlaying());
    // Replaying the same clip counts as a replacement too: the previous ID is 7 itself.
    EXPECT_EQ(player().lastAudioID(), 7);
    play(0.15);
    ASSERT_FALSE(ticksOf(7).empty());
    EXPECT_NEAR(ticksOf(7).back().currentTime, 0.1, 0.021);
}

TEST_F(KRAudioPlayerMangerTest, ACachedClipReplacesThePlayingOneAtOnce)
{
    server().enqueue("sns/get_audio_k", amr(clip(3.0)));
    cache(8, 2.0);
    player().startPlayWithAudioID(7);
    waitForDownload();
    play(1.0);
    // Keeps the first clip's player alive, so that its state can be checked after the shared
    // player has moved on.
    auto a = player().audioPlayer();
    messages.clear();

    player().startPlayWithAudioID(8);
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].audioID, 7);
    EXPECT_TRUE(messages[0].finished);
    EXPECT_NEAR(messages[0].duration, 3.0, 0.021);
    // The message for a replaced clip reports its full length as the position, although it was
    // stopped at about 1 s of 3.
    EXPECT_EQ(messages[0].currentTime, messages[0].duration);
    // A stops where it was; B plays from its start.
    EXPECT_FALSE(a->isPlaying());
    EXPECT_NEAR(a->currentTime(), 1.0, 0.05);
    ASSERT_NE(player().audioPlayer(), a);
    EXPECT_TRUE(player().audioPlayer()->isPlaying());
    play(0.35);
    auto ticks = ticksOf(8);
    // 0.35 s covers the ticks at 0.1, 0.2 and 0.3, and none of them may carry a position of the
    // old clip.
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks[0].currentTime, 0.1, 0.021);
    EXPECT_NEAR(ticks[0].duration, 2.0, 0.021);
    EXPECT_EQ(server().requests("sns/get_audio_k").size(), 1u);
}

TEST_F(KRAudioPlayerMangerTest, AnUncachedClipLetsTheReplacedOneSoundOnUntilItIsReady)
{
    server().enqueue("sns/get_audio_k", amr(clip(4.0)));
    player().startPlayWithAudioID(7);
    waitForDownload();
    play(1.0);
    auto a = player().audioPlayer();

    auto viewA = KRAudioPlayView::make({0, 0, 345, 44});
    viewA->setAudioID(7);
    auto viewB = KRAudioPlayView::make({0, 50, 345, 44});
    viewB->setAudioID(8);
    auto hold = server().hold("sns/get_audio_k", amr(clip(2.0)));
    viewB->playBtnClicked();
    EXPECT_TRUE(viewB->playBtn()->isSelected());
    EXPECT_FALSE(viewA->playBtn()->isSelected());
    // The request must have arrived before the clock moves, so that clip 8 is truly waiting on the
    // held reply.
    pumpUntil([&] { return server().requests("sns/get_audio_k").size() == 2; });

    // While B downloads, A sounds on and B's view follows A's position.
    play(0.5);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(player().audioPlayer(), a);
    // A tick names the clip that was asked for but takes its times from the player still sounding.
    // So the view of clip 8 shows about 1.5 / 4.0 for now, and the view of clip 7 stays at 0.
    ASSERT_FALSE(ticksOf(8).empty());
    EXPECT_NEAR(ticksOf(8).back().currentTime, a->currentTime(), 0.021);
    EXPECT_GT(a->currentTime(), 1.4);
    EXPECT_NEAR(viewB->progressView()->progress(), a->currentTime() / 4.0, 0.01);
    EXPECT_EQ(viewA->progressView()->progress(), 0);

    hold->release();
    waitForDownload();
    EXPECT_FALSE(a->isPlaying());
    ASSERT_NE(player().audioPlayer(), a);
    EXPECT_TRUE(player().audioPlayer()->isPlaying());
    messages.clear();
    play(0.25);
    ASSERT_EQ(ticksOf(8).size(), 2u);
    EXPECT_NEAR(ticksOf(8)[0].currentTime, 0.1, 0.021);
    // Two ticks into the new clip the bar stands at 0.2 of 2.0 s, so it has dropped back from the
    // old clip's position.
    EXPECT_NEAR(viewB->progressView()->progress(), 0.2 / 2.0, 0.02);
    EXPECT_TRUE(viewB->playBtn()->isSelected());
}

TEST_F(KRAudioPlayerMangerTest, KeepsOneTimerWhateverTheChanges)
{
    // Answers any number of requests with the same clip, whichever ID they ask for.
    server().on("sns/get_audio_k", [bytes = clip(2.0)](const standin::Request&) { return amr(bytes); });
    cache(9, 2.0);
    // Changes of every kind: uncached, cached, the current clip again, a stop in between.
    player().startPlayWithAudioID(7);
    player().startPlayWithAudioID(9);
    player().startPlayWithAudioID(9);
    waitForDownload();
    player().startPlayWithAudioID(8);
    player().stopPlay();
    player().startPlayWithAudioID(9);
    player().startPlayWithAudioID(7);
    waitForDownload();
    messages.clear();
    play(1.05);
    // A timer left over from an earlier start would add ticks of its own. The total of 10 also
    // rules out ticks for other clips, and the 2 s clip is too long to end here.
    EXPECT_EQ(ticksOf(7).size(), 10u);
    EXPECT_EQ(messages.size(), 10u);

    player().stopPlay();
    EXPECT_FALSE(player().audioPlayer()->isPlaying());
    // stopPlay() keeps the player but rewinds it, unlike a replacement, which leaves the old
    // player where it was.
    EXPECT_EQ(player().audioPlayer()->currentTime(), 0);
    messages.clear();
    play(0.5);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KRAudioPlayerMangerTest, AReplacedDownloadNeverPlays)
{
    // A newer download replaces the running one.
    auto hold = server().hold("sns/get_audio_k", amr(clip(2.0)));
    server().enqueue("sns/get_audio_k", amr(clip(1.0)));
    player().startPlayWithAudioID(7);
    // Replies are handed out in the order of the requests. Clip 8 may start only once clip 7 has
    // taken the held one, or they could be swapped.
    pumpUntil([&] { return server().requests("sns/get_audio_k").size() == 1; });
    player().startPlayWithAudioID(8);
    waitForDownload();
    // The old answer is let go only after clip 8 plays, to show that it neither takes over the
    // sound nor leaves files behind.
    hold->release();
    waitUntilIdle();
    ASSERT_TRUE(player().audioPlayer());
    EXPECT_EQ(player().audioPlayer()->url(), KRAudioPlayerManger::accPath(8));
    EXPECT_FALSE(exists(KRAudioPlayerManger::amrPath(7)));
    EXPECT_FALSE(exists(KRAudioPlayerManger::accPath(7)));

    // A cached clip started meanwhile keeps playing; the finished download is only kept.
    auto later = server().hold("sns/get_audio_k", amr(clip(1.0)));
    player().startPlayWithAudioID(5);
    pumpUntil([&] { return server().requests("sns/get_audio_k").size() == 3; });
    // Starting a cached clip does not cancel the running download, while starting an uncached one
    // does, as above.
    player().startPlayWithAudioID(8);
    later->release();
    waitForDownload();
    EXPECT_EQ(player().audioPlayer()->url(), KRAudioPlayerManger::accPath(8));
    EXPECT_TRUE(player().audioPlayer()->isPlaying());
    EXPECT_TRUE(exists(KRAudioPlayerManger::accPath(5)));
    EXPECT_EQ(finishedCount(5), 1u) << "only its replacement";
}

TEST_F(KRAudioPlayerMangerTest, CachesOnlyAWholeClipAndResetsTheViewOfAnyOther)
{
    const std::string good = clip(1.0);
    Reply cut = amr(good);
    // Half of the bytes arrive and then the connection ends, so the file starts as a proper clip
    // but is not whole.
    cut.cutAfter = good.size() / 2;
    Reply late = amr(good);
    late.hold = std::make_shared<standin::Hold>();
    struct Case {
        const char* name;
        Reply reply;
        bool cached;
        // Seconds of the clock the download needs to end (a time-out).
        double wait = 0;
    } cases[] = {
        {"whole", amr(good), true},
        {"cut short", cut, false},
        {"an error page", Reply::text("<html><body>502 Bad Gateway</body></html>", "text/html", 502), false},
        {"a page for the clip", Reply::text("<html><body>请先登录</body></html>", "text/html"), false},
        {"a refusal", Reply::json({{"ret", 0}, {"msg", "no audio"}}), false},
        {"the magic alone", amr("#!AMR\n"), false},
        {"dropped", Reply::dropped(), false},
        {"no answer", late, false, 61},
    };
    // The ID is raised before use, so the cases run from 101 on and each has cache files of its
    // own.
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const size_t asked = server().requests("sns/get_audio_k").size();
        server().enqueue("sns/get_audio_k", c.reply);
        auto view = KRAudioPlayView::make({0, 0, 345, 44});
        view->setAudioID(id);
        view->playBtnClicked();
        EXPECT_TRUE(view->playBtn()->isSelected());
        if (c.wait > 0) {
            // The clock moves only once the request is out, so that the 61 s count against a
            // download already waiting. Comparing with `asked` is needed because the server keeps
            // the requests of earlier cases.
            pumpUntil([&] { return server().requests("sns/get_audio_k").size() > asked; });
            advance(c.wait);
        }
        waitForDownload();
        EXPECT_EQ(exists(KRAudioPlayerManger::accPath(id)), c.cached);
        EXPECT_EQ(exists(KRAudioPlayerManger::amrPath(id)), c.cached);
        EXPECT_FALSE(exists(KRAudioPlayerManger::accPath(id) + ".part"));
        // Whatever came, the view ends up idle or playing its own clip, never stuck.
        EXPECT_EQ(view->playBtn()->isSelected(), c.cached);
        EXPECT_EQ(player().isTimerRunning(), c.cached);
        // Only a failed download ends its own clip. The end sent when the next case replaces this
        // one comes after this check.
        EXPECT_EQ(finishedCount(id), c.cached ? 0u : 1u);
        player().stopPlay();
        // The copies of a reply share one hold, so this frees the request still waiting on the
        // server.
        if (c.reply.hold)
            c.reply.hold->release();
    }
    // The next tap on a clip that failed asks again.
    server().enqueue("sns/get_audio_k", amr(good));
    // 102 is the clip that was cut short. The failure must not have left anything that counts as
    // cached.
    player().startPlayWithAudioID(102);
    waitForDownload();
    EXPECT_TRUE(exists(KRAudioPlayerManger::accPath(102)));
    EXPECT_TRUE(player().isTimerRunning());
}

TEST_F(KRAudioPlayerMangerTest, AnUnplayableCachedFileResetsItsView)
{
    // 500 bytes that are no WAV file, under the name of a decoded clip: the name is enough to
    // prevent a request, and the failure shows only on opening.
    ASSERT_TRUE(base::writeFileAtomically(KRAudioPlayerManger::accPath(9), std::string(500, 'x')));
    auto view = KRAudioPlayView::make({0, 0, 345, 44});
    view->setAudioID(9);
    view->playBtnClicked();
    waitUntilIdle();
    EXPECT_FALSE(view->playBtn()->isSelected());
    EXPECT_FALSE(player().isTimerRunning());
    EXPECT_EQ(finishedCount(9), 1u);
    EXPECT_TRUE(server().requests("sns/get_audio_k").empty()) << "the file counts as cached";
}

TEST_F(KRAudioPlayerMangerTest, TheNaturalEndResetsEveryViewOfTheClip)
{
    cache(7, 1.2);
    auto tapped = KRAudioPlayView::make({0, 0, 345, 44});
    auto same = KRAudioPlayView::make({0, 50, 345, 44});
    for (auto& view : {tapped, same})
        view->setAudioID(7);
    tapped->playBtnClicked();
    play(0.55);
    EXPECT_NEAR(same->progressView()->progress(), 0.5 / 1.2, 0.03);
    // The spoken value is coarser than the bar: 0.5 / 1.2 is about 0.42 but reads 40%.
    EXPECT_EQ(tapped->progressView()->accessibilityLabel, "40%");
    EXPECT_TRUE(tapped->playBtn()->isSelected());
    // 0.55 and 0.8 make 1.35 s, past the end at 1.2.
    play(0.8);
    for (auto& view : {tapped, same}) {
        EXPECT_FALSE(view->playBtn()->isSelected());
        EXPECT_EQ(view->progressView()->progress(), 0);
        EXPECT_EQ(view->progressView()->accessibilityLabel, "0%");
    }
}

TEST_F(KRAudioPlayerMangerTest, PlaysTheDecodedSamplesOnTheOutput)
{
    cache(7, 0.5);
    size_t heard = 0;
    media::AudioOutput::shared().setSinkTap([&](const int16_t*, size_t frames, int channels) {
        EXPECT_EQ(channels, 1);
        heard += frames;
    });
    player().startPlayWithAudioID(7);
    play(1.0);
    // The clock sink passes over what was not decoded in time for its first take.
    EXPECT_GE(heard, 3600u);
    EXPECT_LE(heard, 4000u);
}

} // namespace
