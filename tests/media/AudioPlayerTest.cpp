/*
 * Builds small WAV and MP3 files in memory, stores them in the test's home folder and checks what
 * media::AudioPlayer makes of them: opening, refusing, playing, seeking, looping and finishing.
 * Time comes from a test clock, so a test starts a player, moves the clock and then reads the
 * position or the count of finished calls. Where the samples themselves matter, a tap on the
 * shared AudioOutput collects what would be heard, or an AudioDecoder is read directly. Expected
 * times follow from frame counts divided by the rate, so changing a tone's length changes the
 * numbers checked after it.
 */
#include "media/AudioPlayer.h"
#include "media/AudioDecoder.h"
#include "media/AudioOutput.h"

#include "support/VelmoraTest.h"

#include "base/Files.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Little-endian, as RIFF fields are: le(0x1234, 2) gives the bytes 34 12. Bits above the bytes
// asked for are dropped, and `bytes` must not exceed 4, as the shift would pass the width of the
// value.
std::string le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
}

enum class Sample { Int8, Int16, Int24, Float32 };

// A WAV file of `samples` (interleaved) stored as `kind`; `filler` puts a chunk between the format and
// the samples, as the recorder does.
std::string wav(int rate, int channels, const std::vector<int16_t>& samples, Sample kind = Sample::Int16,
    bool filler = false)
{
    // Must agree with what the switch below appends per sample, since the block size and byte rate
    // in the header are worked out from it.
    const int bits = kind == Sample::Int8 ? 8 : kind == Sample::Int16 ? 16 : kind == Sample::Int24 ? 24 : 32;
    std::string data;
    for (int16_t s : samples) {
        switch (kind) {
        case Sample::Int8:
            // 8-bit WAV samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128
            // and 32767 becomes 255.
            data.push_back(static_cast<char>((s >> 8) + 128));
            break;
        case Sample::Int16:
            data += le(static_cast<uint16_t>(s), 2);
            break;
        case Sample::Int24:
            // The 16-bit value fills the upper two of the three bytes, keeping its loudness: -1 is
            // stored as 00 FF FF, and the sign bits above the 24th are cut off by le().
            data += le(static_cast<uint32_t>(s) << 8, 3);
            break;
        case Sample::Float32: {
            // Dividing by 32768 maps the 16-bit range to -1 up to just below 1, the full scale of
            // float WAV.
            const float f = s / 32768.0f;
            uint32_t raw;
            // Copies the bits of the float unchanged, so that le() can write them out; a cast
            // would convert the value instead.
            std::memcpy(&raw, &f, 4);
            data += le(raw, 4);
            break;
        }
        }
    }
    // Format tag 3 means float samples and 1 plain PCM. Then come channels, rate, bytes per
    // second, bytes per frame and bits: 8000 Hz mono at 16 bits gives 16000 and 2.
    // RefusesWhatItCannotPlay patches these fields by offset, so their order matters there too.
    std::string fmt = le(kind == Sample::Float32 ? 3 : 1, 2) + le(channels, 2) + le(rate, 4)
        + le(rate * channels * bits / 8, 4) + le(channels * bits / 8, 2) + le(bits, 2);
    std::string body = "WAVEfmt " + le(16, 4) + fmt;
    // The chunk claims 3 bytes but takes up 4, because RIFF pads odd chunks to an even length. A
    // reader that steps over just the 3 bytes lands one short of "data".
    if (filler)
        body += "FLLR" + le(3, 4) + std::string(4, '\0');
    body += "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
    // The RIFF size counts what follows the size field itself, hence the body with its "WAVE" but
    // without these first 8 bytes.
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

// `frames` frames of a sine of `hertz` with peak `amplitude`, the same on every channel.
std::vector<int16_t> tone(int rate, int channels, size_t frames, double hertz = 440, double amplitude = 12000)
{
    std::vector<int16_t> out;
    // The outer loop runs over frames and the inner over channels, which interleaves the result:
    // it holds frames * channels values. The amplitude has to stay within 32767 to fit the cast.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<int16_t>(
                std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / rate))));
    return out;
}

// An MP3 of `samples` encoded by LAME; `infoTag` writes the finished info frame (with the frame
// count) at the start, as a file writer that can seek back does.
std::string mp3(int rate, int channels, std::vector<int16_t> samples, bool infoTag = true)
{
    // The order of calls matters to LAME: settings, then lame_init_params, encoding, flushing, and
    // last the info frame, which can be final only after the flush.
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    if (channels == 1) {
        lame_set_mode(lame, MONO);
        // Frames big enough to hold the info frame at 8 kHz.
        lame_set_brate(lame, 64);
    }
    EXPECT_GE(lame_init_params(lame), 0);
    // LAME counts samples per channel, so 88446 interleaved stereo values are 44223 frames.
    const int frames = static_cast<int>(samples.size()) / channels;
    // LAME's worst case for one encode call is 1.25 times the samples plus 7200 bytes; the rest
    // leaves room for the flush.
    std::vector<unsigned char> out(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
    // Mono input goes through the two-buffer call with the same samples as left and right.
    int size = channels == 2 ? lame_encode_buffer_interleaved(
                   lame, samples.data(), frames, out.data(), static_cast<int>(out.size()))
                             : lame_encode_buffer(lame, samples.data(), samples.data(), frames, out.data(),
                                 static_cast<int>(out.size()));
    EXPECT_GE(size, 0);
    // Writes out the frames LAME still holds back, behind the bytes already there and limited to
    // the space left. Without it the end of the tone would be missing.
    size += lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
    std::string bytes(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(size));
    // LAME reserves a frame for this tag at the start of the stream, so the finished one
    // overwrites as many bytes as it has and the audio behind it doesn't move. With `infoTag`
    // false the reserved frame keeps no count.
    if (infoTag) {
        unsigned char tag[2880];
        const size_t length = lame_get_lametag_frame(lame, tag, sizeof tag);
        EXPECT_GT(length, 0u);
        bytes.replace(0, length, reinterpret_cast<const char*>(tag), length);
    }
    lame_close(lame);
    return bytes;
}

// Gives each test files under home() and a way to play through them in step with the decoding.
class AudioPlayerTest : public VelmoraTest {
protected:
    // Returns the full path; writing the same name again replaces the file.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = home() + "/" + name;
        EXPECT_TRUE(base::writeFileAtomically(path, bytes));
        return path;
    }

    // A failure to open is recorded here with the player's own message, but null is still
    // returned, so callers assert on the result before using it.
    std::shared_ptr<media::AudioPlayer> open(const std::string& name, const std::string& bytes)
    {
        std::string error;
        auto player = media::AudioPlayer::make(write(name, bytes), &error);
        EXPECT_TRUE(player) << error;
        return player;
    }

    // Moves the clock in small steps, letting the decoding keep up as it does in real time.
    void play(double seconds)
    {
        // The slack of 1e-9 absorbs the rounding that repeated adding of 0.05 builds up, which
        // could otherwise add a tiny extra step. The last step is cut to fit: 0.12 is played as
        // 0.05, 0.05 and 0.02.
        for (double done = 0; done < seconds - 1e-9; done += 0.05) {
            advance(std::min(0.05, seconds - done));
            waitUntilIdle();
        }
    }
};

TEST_F(AudioPlayerTest, OpensWavAndMp3FilesKnownByTheirContent)
{
    // 12000 frames at 8000 Hz last 1.5 seconds.
    const auto mono8k = tone(8000, 1, 12000);
    // The extra 123 frames keep the length off a multiple of 1152, the frames in one MPEG frame at
    // this rate, so the MP3 needs padding that the duration must not count in full.
    const auto stereo = tone(44100, 2, 44100 + 123);
    struct Case {
        const char* name;
        std::string bytes;
        int rate;
        int channels;
        double seconds;
        // The tolerance: a WAV file is exact, an MP3 file within one MPEG frame.
        double within;
    } cases[] = {
        {"MyMusic", wav(8000, 1, mono8k, Sample::Int16, true), 8000, 1, 1.5, 1e-9},
        {"12.acc", wav(8000, 1, mono8k), 8000, 1, 1.5, 1e-9},
        {"stereo.wav", wav(44100, 2, stereo, Sample::Int24), 44100, 2, (44100 + 123) / 44100.0, 1e-9},
        {"float.wav", wav(44100, 2, stereo, Sample::Float32), 44100, 2, (44100 + 123) / 44100.0, 1e-9},
        {"bytes.wav", wav(8000, 1, mono8k, Sample::Int8), 8000, 1, 1.5, 1e-9},
        {"song.mp3", mp3(44100, 2, stereo), 44100, 2, (44100 + 123) / 44100.0, 1152 / 44100.0},
        {"voice.mp3", mp3(8000, 1, mono8k), 8000, 1, 1.5, 576 / 8000.0},
        // The name lies: the content decides.
        {"clip.wav", mp3(8000, 1, mono8k), 8000, 1, 1.5, 576 / 8000.0},
        {"song.mp3.wav", mp3(44100, 2, stereo), 44100, 2, (44100 + 123) / 44100.0, 1152 / 44100.0},
        {"music.mp3", wav(8000, 1, mono8k), 8000, 1, 1.5, 1e-9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = open(c.name, c.bytes);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->numberOfChannels(), c.channels);
        // For MP3 the allowance is 1152 / 44100, about 0.026 s, or 576 / 8000 = 0.072 s, as MPEG
        // frames at the low rates hold 576.
        EXPECT_NEAR(player->duration(), c.seconds, c.within);
        EXPECT_EQ(player->currentTime(), 0);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->url(), home() + "/" + c.name);
    }
}

TEST_F(AudioPlayerTest, RefusesWhatItCannotPlay)
{
    // Without filler the header is 44 bytes: the format tag sits at 20, the channel count at 22
    // and "data" at 36. The cases below cut or patch at these offsets, so a change to wav() must
    // keep them.
    const std::string good = wav(8000, 1, tone(8000, 1, 800));
    base::createFolder(home() + "/folder");
    // No bytes at all means that no file is written, which differs from the empty string, an
    // existing file of length 0. The garbage case gives its length because it contains a zero byte
    // that would end a C string.
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"garbage", std::string("\x12\x9f\x00\xffhello, this is no sound at all", 34)},
        {"text", std::string(5000, 'a')},
        {"amr", "#!AMR\n" + std::string(32 * 10, '\x3c')},
        {"wav cut in its header", good.substr(0, 30)},
        {"wav without samples", good.substr(0, 36)},
        {"wav of compressed samples", good.substr(0, 20) + le(2, 2) + good.substr(22)},
        {"wav of no channels", good.substr(0, 22) + le(0, 2) + good.substr(24)},
        {"one sync word", std::string("\xff\xfb\x90\x64", 4) + std::string(1000, '\x55')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home() + "/" + c.name;
        if (c.bytes)
            write(c.name, *c.bytes);
        std::string error;
        EXPECT_FALSE(media::AudioPlayer::make(path, &error));
        // A refusal has to say why; the string is fresh for each case, so a message can't be left
        // over from the one before.
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(media::AudioPlayer::make(home() + "/folder"));
}

TEST_F(AudioPlayerTest, PlaysPausesSeeksAndStopsOnTheClock)
{
    // 16000 frames at 8000 Hz, so the clip ends at 2.0 seconds.
    auto player = open("clip", wav(8000, 1, tone(8000, 1, 16000)));
    ASSERT_TRUE(player);
    int finished = 0;
    bool success = false;
    player->setFinishedHandler([&](bool ok) {
        ++finished;
        success = ok;
    });
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(player->playsOnDevice()) << "tests never open the sound card";
    advance(0.5);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-3);

    player->pause();
    EXPECT_FALSE(player->isPlaying());
    advance(1);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-3) << "paused time stands";
    player->play();
    advance(0.25);
    EXPECT_NEAR(player->currentTime(), 0.75, 1e-3);

    // Seeking while playing doesn't pause: the 0.2 s that follow count on from 1.5.
    player->setCurrentTime(1.5);
    EXPECT_NEAR(player->currentTime(), 1.5, 1e-3);
    advance(0.2);
    EXPECT_NEAR(player->currentTime(), 1.7, 1e-3);
    player->setCurrentTime(-3);
    EXPECT_EQ(player->currentTime(), 0) << "clamped to the file";
    // Leaves 0.3 s to play, which the steps after the stop rely on.
    player->setCurrentTime(1.7);

    player->stop();
    EXPECT_FALSE(player->isPlaying());
    advance(1);
    EXPECT_NEAR(player->currentTime(), 1.7, 1e-3) << "stop keeps the position";
    EXPECT_EQ(finished, 0);

    // Resumes at 1.7: after 0.25 s it stands at 1.95, short of the end, and the further 0.1 s
    // crosses 2.0 and calls the handler.
    player->play();
    advance(0.25);
    EXPECT_EQ(finished, 0);
    advance(0.1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(success);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0) << "the end rewinds";

    // A stopped player never finishes; a replay starts over.
    player->play();
    advance(0.3);
    player->stop();
    advance(5);
    EXPECT_EQ(finished, 1);
    // Stop left the position at 0.3, so the rewind is needed for the 2.1 s below to cover the
    // whole clip.
    player->setCurrentTime(0);
    player->play();
    advance(2.1);
    EXPECT_EQ(finished, 2);
}

TEST_F(AudioPlayerTest, LoopsAsManyTimesAsAskedThenFinishes)
{
    // The number counts repeats after the first pass: 3 plays the 0.5 s file four times, 2.0 s in
    // all. The clock goes to 1.9, which is 0.4 into the last pass, and then to 2.05.
    for (int loops : {0, 1, 3}) {
        SCOPED_TRACE(loops);
        auto player = open("loop.wav", wav(8000, 1, tone(8000, 1, 4000)));
        ASSERT_TRUE(player);
        int finished = 0;
        player->setFinishedHandler([&](bool) { ++finished; });
        player->setNumberOfLoops(loops);
        player->play();
        advance(0.5 * (loops + 1) - 0.1);
        EXPECT_EQ(finished, 0);
        EXPECT_NEAR(player->currentTime(), 0.4, 1e-3) << "the time runs within one loop";
        advance(0.15);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(player->isPlaying());
    }

    auto forever = open("loop.wav", wav(8000, 1, tone(8000, 1, 4000)));
    int finished = 0;
    forever->setFinishedHandler([&](bool) { ++finished; });
    // A negative count repeats without end: 30.25 s are 60 passes of 0.5 s plus 0.25 s into the
    // next.
    forever->setNumberOfLoops(-1);
    forever->play();
    advance(30.25);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(forever->isPlaying());
    EXPECT_NEAR(forever->currentTime(), 0.25, 1e-3);
    forever->stop();
}

TEST_F(AudioPlayerTest, PlaysEverySampleOnceAtTheVolumeSet)
{
    // Neighbouring samples differ, so a lost or doubled one shifts what follows and shows up. The
    // values are multiples of 10, which half the volume turns into whole numbers with no rounding
    // to argue about.
    std::vector<int16_t> ramp;
    for (int i = 0; i < 6000; ++i)
        ramp.push_back(static_cast<int16_t>((i % 2000) * 10 - 10000));
    std::vector<int16_t> heard;
    media::AudioOutput::shared().setSinkTap([&](const int16_t* samples, size_t frames, int channels) {
        EXPECT_EQ(channels, 1);
        heard.insert(heard.end(), samples, samples + frames);
    });
    auto player = open("ramp.wav", wav(8000, 1, ramp));
    ASSERT_TRUE(player);
    bool done = false;
    player->setFinishedHandler([&](bool) { done = true; });
    player->setVolume(0.5f);
    player->setNumberOfLoops(1);
    // Lets the first samples be decoded before the clock starts to move.
    player->prepareToPlay();
    waitUntilIdle();
    player->play();
    // Two passes of 6000 frames last 1.5 s; the extra 0.1 s carries the clock past the end.
    play(1.6);
    EXPECT_TRUE(done);
    ASSERT_EQ(heard.size(), 2 * ramp.size()) << "two loops, back to back";
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], std::lround(ramp[i % ramp.size()] * 0.5)) << "at " << i;
}

TEST_F(AudioPlayerTest, DecodesMp3ToTheSamplesEncoded)
{
    const auto encoded = tone(44100, 2, 44100, 1000, 16000);
    for (bool infoTag : {true, false}) {
        SCOPED_TRACE(infoTag ? "with its frame count" : "length estimated");
        std::string error;
        auto decoder = media::AudioDecoder::openBytes(mp3(44100, 2, encoded, infoTag), &error);
        ASSERT_TRUE(decoder) << error;
        EXPECT_EQ(decoder->kind(), media::AudioDecoder::Kind::Mp3);
        // Room for 48000 stereo frames, above the longest result accepted below, 44100 + 3 * 1152
        // = 47556, so a single read reaches the end.
        std::vector<int16_t> samples(2 * 48000);
        const long read = decoder->read(samples.data(), 48000);
        // Without the info frame nothing says how much of the first and last frames is the encoder's
        // padding: it is played too.
        EXPECT_NEAR(read, 44100, infoTag ? 1152 : 3 * 1152);
        EXPECT_EQ(decoder->frames(), read) << "the end corrects an estimate";
        // The tone comes back: its power, not its exact samples (the codec is lossy).
        double squares = 0;
        // Skips 4000 frames at both ends, where padding and the codec's fade would lower the
        // power, and takes the left channel alone. A sine of peak 16000 has a root mean square of
        // about 11314.
        for (long i = 4000; i < read - 4000; ++i)
            squares += double(samples[2 * i]) * samples[2 * i];
        EXPECT_NEAR(std::sqrt(squares / double(read - 8000)), 16000 / std::sqrt(2.0), 800);
        // The decoder stands at its end here, so this also shows that it can go back and read
        // again.
        ASSERT_TRUE(decoder->seek(22050));
        EXPECT_EQ(decoder->position(), 22050);
        EXPECT_EQ(decoder->read(samples.data(), 100), 100);
    }
}

TEST_F(AudioPlayerTest, PlaysTheSampleMusicToItsEnd)
{
    std::string error;
    auto player = media::AudioPlayer::make(
        std::string(VELMORA_SOURCE_DIR) + "/resources/sample/audio/sample.mp3", &error);
    ASSERT_TRUE(player) << error;
    ASSERT_GT(player->duration(), 0);
    bool success = false;
    player->setFinishedHandler([&](bool ok) { success = ok; });
    player->play();
    // Plays a little past the duration so that the end is surely crossed.
    play(player->duration() + 0.2);
    EXPECT_TRUE(success);
}

} // namespace
