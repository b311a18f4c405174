/*
 * Drives an audio recorder and a WAV reader with a clock the tests move themselves, so the length
 * of a take follows exactly from the time advanced. The helpers read and build WAV bytes by hand,
 * which lets the recorder's header be checked at fixed offsets before readWavSamples is run over
 * the same file. Source files made here also serve as the recorder's input and, once damaged, as
 * bad input for the reader.
 */
#include "media/AudioRecorder.h"

#include "support/VelmoraTest.h"

#include "base/Files.h"

#include <cmath>
#include <cstdint>
#include <string>

using namespace velmora::test;

namespace {

uint32_t at32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    // WAV numbers have their low byte first, so the loop starts at the highest byte: 40 1f 00 00
    // gives 0x1f40, which is 8000. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended over the rest.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

uint16_t at16(const std::string& bytes, size_t offset)
{
    return uint16_t(static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// A mono 16-bit WAV at 8000 Hz whose samples repeat `pattern`.
std::string sourceWav(const std::vector<int16_t>& pattern, size_t count)
{
    std::string data;
    for (size_t i = 0; i < count; ++i) {
        // Going through uint16_t keeps the two's complement bits: -1000 becomes 0xfc18 and is
        // stored as 18 fc.
        const auto s = static_cast<uint16_t>(pattern[i % pattern.size()]);
        data.push_back(static_cast<char>(s & 0xff));
        data.push_back(static_cast<char>(s >> 8));
    }
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    // The explicit length of 4 is needed because the literals hold zero bytes, at which a plain C
    // string would end. The fields are PCM, one channel, 8000 samples and 16000 bytes a second, 2
    // bytes a frame, 16 bits.
    std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(16000) + std::string("\x02\x00\x10\x00", 4);
    // The LIST chunk has the odd size 3 and is followed by a pad byte, so a reader must step over
    // 4 bytes to find "data" at offset 48.
    return "RIFF" + le32(uint32_t(4 + 8 + fmt.size() + 8 + data.size())) + "WAVE" + "fmt " + le32(16) + fmt
        + "LIST" + le32(3) + "abc" + std::string(1, '\0') + "data" + le32(uint32_t(data.size())) + data;
}

class AudioRecorderTest : public VelmoraTest {
protected:
    std::string path() const { return home() + "/take.wav"; }
};

TEST_F(AudioRecorderTest, WritesTheElapsedClockTimeOfSamplesBehindAFourKilobyteHeader)
{
    struct Case {
        double rate;
        int channels;
        double seconds;
    } cases[] = {{8000, 1, 1.5}, {44100, 2, 0.25}, {8000, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz × " + std::to_string(c.channels));
        media::AudioRecorder recorder(path(), c.rate, c.channels);
        ASSERT_TRUE(recorder.prepareToRecord());
        ASSERT_TRUE(recorder.record());
        EXPECT_DOUBLE_EQ(recorder.currentTime(), 0);
        advance(c.seconds);
        EXPECT_DOUBLE_EQ(recorder.currentTime(), c.seconds);
        recorder.stop();
        EXPECT_EQ(recorder.currentTime(), 0);

        auto bytes = base::readFile(path());
        ASSERT_TRUE(bytes);
        // Whole frames only: 0.25 s at 44100 Hz is 11025 frames, and with two channels of 2 bytes
        // that makes 44100 bytes. A take of 0 s leaves just the header.
        const size_t data = static_cast<size_t>(std::floor(c.seconds * c.rate)) * c.channels * 2;
        ASSERT_EQ(bytes->size(), media::AudioRecorder::kHeaderSize + data);
        EXPECT_EQ(bytes->substr(0, 4), "RIFF");
        EXPECT_EQ(at32(*bytes, 4), bytes->size() - 8);
        EXPECT_EQ(bytes->substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(at16(*bytes, 20), 1) << "linear PCM";
        EXPECT_EQ(at16(*bytes, 22), c.channels);
        EXPECT_EQ(at32(*bytes, 24), c.rate);
        EXPECT_EQ(at32(*bytes, 28), c.rate * c.channels * 2);
        EXPECT_EQ(at16(*bytes, 34), 16);
        EXPECT_EQ(bytes->substr(36, 4), "FLLR");
        // The filler's content begins at 44 and must be 4044 bytes long to end at 4088, where the
        // 8-byte data header completes the 4096.
        EXPECT_EQ(at32(*bytes, 40) + 44, 4096u - 8) << "the filler ends where the data header starts";
        EXPECT_EQ(bytes->substr(4088, 4), "data");
        EXPECT_EQ(at32(*bytes, 4092), data);

        // The recorder's own file walks as a WAV file of silence.
        auto samples = media::readWavSamples(*bytes);
        ASSERT_TRUE(samples);
        // Both channels are folded into one value per frame, so 44100 bytes of stereo give 11025
        // values.
        EXPECT_EQ(samples->mono.size(), data / 2 / c.channels);
    }
}

TEST_F(AudioRecorderTest, MetersTheConfiguredFileAndSilenceWithout)
{
    media::AudioInput::shared().setInputFile(home() + "/voice.wav");
    // 800 samples at 8000 Hz last 0.1 s, a third of the take below.
    ASSERT_TRUE(base::writeFileAtomically(home() + "/voice.wav", sourceWav({3277, -1000, 0, 500}, 800)));
    media::AudioRecorder recorder(path(), 8000, 1);
    recorder.setMeteringEnabled(true);
    EXPECT_EQ(recorder.peakPowerForChannel(0), media::AudioRecorder::kSilence);
    // Recording starts here without prepareToRecord(), which must therefore be optional.
    ASSERT_TRUE(recorder.record());
    advance(0.3); // longer than the source: it loops
    recorder.updateMeters();
    // 20 * log10(3277 / 32768) is very close to -20 dB.
    EXPECT_NEAR(recorder.peakPowerForChannel(0), -20.0, 0.01) << "peak 3277 of 32768";
    recorder.stop();
    auto bytes = base::readFile(path());
    ASSERT_TRUE(bytes);
    auto samples = media::readWavSamples(*bytes);
    ASSERT_TRUE(samples);
    ASSERT_EQ(samples->mono.size(), 2400u);
    EXPECT_EQ(samples->mono[0], 3277);
    EXPECT_EQ(samples->mono[1], -1000);
    EXPECT_EQ(samples->mono[801], -1000) << "the source starts again";

    media::AudioInput::shared().setInputFile("");
    // The same recorder starts a second take after stop(), and its meter must not keep the -20 dB
    // of the first.
    ASSERT_TRUE(recorder.record());
    advance(0.1);
    recorder.updateMeters();
    EXPECT_EQ(recorder.peakPowerForChannel(0), media::AudioRecorder::kSilence);
    // Deletion is asked for while the take is still running, with no stop() before it.
    EXPECT_TRUE(recorder.deleteRecording());
    EXPECT_FALSE(base::fileExists(path()));
}

TEST_F(AudioRecorderTest, ReadsOnlyWavFilesItCanUse)
{
    const std::string good = sourceWav({1, 2}, 4);
    struct Case {
        const char* name;
        std::string bytes;
        bool readable;
    } cases[] = {
        {"good", good, true},
        {"not RIFF", "RIFX" + good.substr(4), false},
        {"cut before data", good.substr(0, 50), false},
        {"data cut short", good.substr(0, good.size() - 3), true},
        {"hostile chunk size", good.substr(0, 36) + "LIST\xff\xff\xff\xff" + good.substr(48), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(media::readWavSamples(c.bytes).has_value(), c.readable);
    }
    // Three bytes cut from 8 leave 5, which hold two whole samples; the odd byte is dropped.
    EXPECT_EQ(media::readWavSamples(good.substr(0, good.size() - 3))->mono.size(), 2u);
}

} // namespace
