/*
 * Checks media::StreamPlayer and the media::StreamItem it plays, from opening to the end of the
 * track. An item starts as Unknown and settles as ReadyToPlay or Failed, so the tests hand it to a
 * player and wait with settle() before they look at its duration or error. Playing then follows
 * the test clock, and a tap on the shared AudioOutput receives the samples that would be heard.
 * One test compares these with a separate decoding by libmpg123, and another drives the output
 * alone with a source that counts its frames.
 */
#include "media/StreamPlayer.h"
#include "media/AudioOutput.h"

#include "support/VelmoraTest.h"

#include "base/Bundle.h"
#include "base/Files.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// `seconds` of a mono 440 Hz tone at 16 kHz as a low bit rate MP3 carrying its frame count.
std::string toneMp3(double seconds)
{
    constexpr int kRate = 16000;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i]
            = static_cast<int16_t>(std::lround(9000 * std::sin(2 * std::numbers::pi * 440 * i / kRate)));
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 32);
    EXPECT_GE(lame_init_params(lame), 0);
    // LAME's worst case of 1.25 times the samples plus 7200 bytes, with more room for the flush.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 16384);
    int size = lame_encode_buffer(lame, samples.data(), samples.data(), static_cast<int>(samples.size()),
        out.data(), static_cast<int>(out.size()));
    // The flush has to come before the tag is fetched, as it adds the last frames that the tag
    // counts.
    size += lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
    std::string bytes(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(size));
    unsigned char tag[2880];
    const size_t length = lame_get_lametag_frame(lame, tag, sizeof tag);
    // Overwrites the frame LAME reserved at the start with the finished one of the same length;
    // the audio behind it stays in place.
    bytes.replace(0, length, reinterpret_cast<const char*>(tag), length);
    lame_close(lame);
    return bytes;
}

// Every sample of an MP3 as libmpg123 gives it in one go: 16-bit, gapless.
std::vector<int16_t> decodeWhole(const std::string& bytes)
{
    mpg123_init();
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    // Gapless drops the encoder's delay and padding, so the result matches what a player should
    // let be heard.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN | MPG123_GAPLESS, 0);
    // Clears the accepted formats, then allows each rate in mono and stereo as signed 16-bit
    // alone. The samples thus keep the file's own rate and channels and come out as int16_t.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(handle);
    // A fed stream has no length of its own to ask for, so libmpg123 is told it.
    mpg123_set_filesize(handle, static_cast<off_t>(bytes.size()));
    mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::vector<int16_t> samples;
    std::vector<int16_t> out(8192);
    // The first read usually reports MPG123_NEW_FORMAT, which is no end. The loop stops at any
    // other result, such as MPG123_NEED_MORE once the fed bytes are used up.
    for (;;) {
        size_t done = 0;
        const int result
            = mpg123_read(handle, reinterpret_cast<unsigned char*>(out.data()), out.size() * 2, &done);
        // `done` counts bytes, two to a sample. The samples are kept before the result is tested,
        // because the call that reports the end may still deliver some.
        samples.insert(samples.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(done / 2));
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_delete(handle);
    return samples;
}

// Offers files under home(), a wait for an item to open and playing in step with the decoding.
class StreamPlayerTest : public VelmoraTest {
protected:
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = home() + "/" + name;
        EXPECT_TRUE(base::writeFileAtomically(path, bytes));
        return path;
    }

    // The item's status once it has left Unknown.
    media::StreamItem::Status settle(const std::shared_ptr<media::StreamItem>& item)
    {
        // Returns for Failed as well as for ReadyToPlay, so the caller has to check which it was.
        pumpUntil([&] { return item->status() != media::StreamItem::Status::Unknown; });
        return item->status();
    }

    // Moves the clock in small steps, letting the decoding keep up as it does in real time.
    void play(double seconds)
    {
        // The small slack keeps rounding in the repeated 0.05 from adding a step, and the last
        // step is shortened to what remains.
        for (double done = 0; done < seconds - 1e-9; done += 0.05) {
            advance(std::min(0.05, seconds - done));
            waitUntilIdle();
        }
    }
};

TEST_F(StreamPlayerTest, PlaysAFileToItsEndWithSeekTimesAndVolume)
{
    size_t heard = 0;
    bool loud = false;
    media::AudioOutput::shared().setSinkTap([&](const int16_t* samples, size_t frames, int) {
        heard += frames;
        // The tone peaks at 9000, so at full volume some samples pass 6000, and at volume 0 none
        // can.
        for (size_t i = 0; i < frames; ++i)
            loud |= std::abs(samples[i]) > 6000;
    });
    const std::string path = write("track.mp3", toneMp3(3));
    auto item = media::StreamItem::make("file://" + path);
    std::vector<media::StreamItem::Status> told;
    // Set before the player gets the item, so that the change to ReadyToPlay can't be missed.
    item->setStatusObserver([&](media::StreamItem::Status status) { told.push_back(status); });
    media::StreamPlayer player;
    int ends = 0;
    player.setEndHandler([&](const std::shared_ptr<media::StreamItem>& ended) {
        EXPECT_EQ(ended, item);
        ++ends;
    });
    player.replaceCurrentItem(item);
    EXPECT_EQ(player.currentTime().value, 0);
    ASSERT_EQ(settle(item), media::StreamItem::Status::ReadyToPlay);
    EXPECT_EQ(told, std::vector{media::StreamItem::Status::ReadyToPlay});
    // The timescale is the file's sample rate, which makes time values count in frames.
    EXPECT_EQ(item->duration().timescale, 16000);
    // Within the encoder's delay and padding.
    EXPECT_NEAR(item->duration().seconds(), 3, 0.11);
    EXPECT_EQ(item->url(), "file://" + path);

    player.play();
    play(1);
    EXPECT_NEAR(player.currentTime().seconds(), 1, 0.03);
    EXPECT_EQ(player.currentTime().timescale, 16000);
    EXPECT_TRUE(loud);

    // Seeks while playing; the wait lets decoding catch up at the new place without moving the
    // clock.
    player.seekToTime(2);
    waitUntilIdle();
    EXPECT_NEAR(player.currentTime().seconds(), 2, 0.03);
    player.pause();
    play(1);
    EXPECT_NEAR(player.currentTime().seconds(), 2, 0.03) << "paused, the position stays";

    player.setVolume(0);
    // Reset while paused, after the volume is set, so that only muted playing can raise it again.
    loud = false;
    player.play();
    play(0.5);
    EXPECT_FALSE(loud);
    // From 2.0 the clock has now run 1.5 s, past the end near 3.0. The position then stays at the
    // duration instead of going back to 0.
    play(1);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(player.currentTime().seconds(), item->duration().seconds(), 0.01);
    play(1);
    EXPECT_EQ(ends, 1) << "told once";
    // About one second before the seek and one after it: muted frames reach the tap too.
    EXPECT_GT(heard, 16000u * 2);
}

TEST_F(StreamPlayerTest, PlaysEverySampleOfTheSampleTracksInOrder)
{
    // Played through to the end, what the sound card hears is the decoder's every sample: none lost,
    // repeated or left over from a piece played before.
    for (const char* track : {"music-9100.mp3", "music-9103.mp3", "sample.mp3"}) {
        SCOPED_TRACE(track);
        const std::string path = base::Bundle::main().folder() + "/sample/audio/" + track;
        const auto bytes = base::readFile(path);
        ASSERT_TRUE(bytes);
        std::vector<int16_t> heard;
        media::AudioOutput::shared().setSinkTap([&](const int16_t* samples, size_t frames, int channels) {
            // The tap counts frames, while the buffer holds interleaved samples, so stereo has
            // twice as many values.
            heard.insert(heard.end(), samples, samples + frames * static_cast<size_t>(channels));
        });
        auto item = media::StreamItem::make("file://" + path);
        media::StreamPlayer player;
        bool ended = false;
        player.setEndHandler([&](const std::shared_ptr<media::StreamItem>&) { ended = true; });
        player.replaceCurrentItem(item);
        ASSERT_EQ(settle(item), media::StreamItem::Status::ReadyToPlay);
        player.play();
        // Steps shorter than the read-ahead, the decoding caught up after each.
        for (int step = 0; step < 200 && !ended; ++step) {
            advance(2);
            waitUntilIdle();
        }
        ASSERT_TRUE(ended);
        const std::vector<int16_t> decoded = decodeWhole(*bytes);
        ASSERT_EQ(heard.size(), decoded.size());
        // Compares sample for sample; the sizes are asserted first, so a difference here means
        // wrong values or order, not a wrong length.
        EXPECT_TRUE(heard == decoded);
    }
}

TEST_F(StreamPlayerTest, TheClockSinkCopiesFramesOnlyForAListener)
{
    // A source that counts what the sink copied out of it and what it let pass unread.
    struct CountingSource final : media::AudioOutputSource {
        size_t rendered = 0;
        size_t passed = 0;
        // One channel is opened below, so `count` frames are `count` samples and the fill covers
        // the whole request.
        size_t render(int16_t* out, size_t count) override
        {
            std::fill(out, out + count, int16_t{7});
            rendered += count;
            return count;
        }
        // Claims the frames as gone by without producing samples, which is how the sink moves on
        // when nobody listens.
        size_t pass(size_t count, int16_t*) override
        {
            passed += count;
            return count;
        }
        void skip(size_t) override { }
    };
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "listening" : "nobody listening");
        size_t heard = 0;
        // Stays empty in the first round, and an empty tap counts as no listener.
        media::AudioOutput::SinkTap tap;
        if (listening)
            tap = [&](const int16_t*, size_t frames, int) { heard += frames; };
        media::AudioOutput::shared().setSinkTap(tap);
        auto source = std::make_shared<CountingSource>();
        auto stream = media::AudioOutput::shared().open(16000, 1, source);
        ASSERT_FALSE(stream->isDevice());
        stream->start();
        advance(1);
        stream->pause();
        // A second's frames, within the sink's rounding.
        EXPECT_NEAR(static_cast<double>(source->rendered + source->passed), 16000, 1);
        // The split has to be total: with a listener no frame is passed, without one none is
        // rendered.
        EXPECT_EQ(source->rendered, listening ? source->rendered + source->passed : 0u);
        EXPECT_EQ(heard, source->rendered);
    }
}

TEST_F(StreamPlayerTest, FailsForWhatItCannotStream)
{
    const std::string good = toneMp3(1);
    struct Case {
        const char* name;
        std::string url;
    } cases[] = {
        {"missing file", "file://" + home() + "/missing.mp3"},
        {"empty file", write("empty.mp3", "")},
        {"text", "file://" + write("page.mp3", "<html><body>" + std::string(4000, 'x') + "</body></html>")},
        {"a cut header", write("cut.mp3", good.substr(0, 3))},
        {"no network", "http://127.0.0.1:1/track.mp3"},
        {"unknown scheme", "ftp://example.invalid/track.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument names a file to keep the track in. The cases share it, and the
        // checks below make sure a failure leaves neither that file nor its .part behind for the
        // next one.
        auto item = media::StreamItem::make(c.url, home() + "/cache.mp3");
        media::StreamPlayer player;
        player.replaceCurrentItem(item);
        // Asked to play before the outcome is known, which must not keep the item from failing in
        // the normal way.
        player.play();
        EXPECT_EQ(settle(item), media::StreamItem::Status::Failed);
        EXPECT_FALSE(item->error().empty());
        EXPECT_EQ(item->duration().value, 0);
        EXPECT_FALSE(base::fileExists(home() + "/cache.mp3"));
        EXPECT_FALSE(base::fileExists(home() + "/cache.mp3.part"));
    }
}

TEST_F(StreamPlayerTest, ReplacingTheItemStopsTheOldOne)
{
    auto first = media::StreamItem::make(write("a.mp3", toneMp3(2)));
    auto second = media::StreamItem::make(write("b.mp3", toneMp3(2)));
    media::StreamPlayer player;
    int ends = 0;
    player.setEndHandler([&](const std::shared_ptr<media::StreamItem>&) { ++ends; });
    player.replaceCurrentItem(first);
    player.play();
    settle(first);
    play(0.5);
    // Play isn't called again: the player goes on with the new item by itself, from its start.
    player.replaceCurrentItem(second);
    settle(second);
    play(0.5);
    EXPECT_NEAR(player.currentTime().seconds(), 0.5, 0.05);
    EXPECT_NEAR(first->currentTime().seconds(), 0.5, 0.05) << "the old item stands still";
    // Takes the second item to 2.5 s, past its 2 s. The one end counted is its own, as the first
    // was replaced at 0.5 s.
    play(2);
    EXPECT_EQ(ends, 1);
}

} // namespace
