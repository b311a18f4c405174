/*
 * Checks the level meters of media::AudioRecorder against sources whose loudness is known
 * beforehand. Each test sets the source on the shared AudioInput first, then enables metering,
 * records, moves the clock and calls updateMeters(), since the readings are taken from that call.
 * Levels are in decibels below full scale, and kSilence stands for no signal or no such channel.
 */
#include "media/AudioRecorder.h"

#include "support/VelmoraTest.h"

#include "base/Files.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

std::string little(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
}

// A 16-bit stereo WAV at 8000 Hz whose left channel repeats `left` and whose right repeats `right`.
std::string stereoWav(int16_t left, int16_t right, size_t frames)
{
    std::string data;
    for (size_t i = 0; i < frames; ++i) {
        // Flipping the sign on each frame makes a square wave, whose peak and mean power are
        // equal.
        const int sign = i % 2 ? -1 : 1;
        data
            += little(static_cast<uint16_t>(sign * left), 2) + little(static_cast<uint16_t>(sign * right), 2);
    }
    // PCM, two channels, 8000 frames a second; 4 bytes a frame make 32000 bytes a second.
    const std::string fmt
        = little(1, 2) + little(2, 2) + little(8000, 4) + little(32000, 4) + little(4, 2) + little(16, 2);
    const std::string body
        = "WAVEfmt " + little(16, 4) + fmt + "data" + little(static_cast<uint32_t>(data.size()), 4) + data;
    return "RIFF" + little(static_cast<uint32_t>(body.size()), 4) + body;
}

class AudioRecorderMetersTest : public VelmoraTest {
protected:
    std::string path() const { return home() + "/take.wav"; }
};

TEST_F(AudioRecorderMetersTest, MeasuresTheTonePeakAndMeanOnEveryChannel)
{
    struct Case {
        double level;
        float peak;
        // A sine's mean power lies 3 dB below its peak.
        float average;
    } cases[] = {{0, 0, -3.01f}, {-20, -20, -23.01f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        media::AudioInput::shared().setTone(1000, c.level);
        media::AudioRecorder recorder(path(), 8000, 2);
        recorder.setMeteringEnabled(true);
        ASSERT_TRUE(recorder.record());
        // 0.1 s holds 100 whole cycles of the 1000 Hz tone, so no partial cycle skews the mean.
        advance(0.1);
        recorder.updateMeters();
        for (int channel : {0, 1}) {
            EXPECT_NEAR(recorder.peakPowerForChannel(channel), c.peak, 0.01);
            EXPECT_NEAR(recorder.averagePowerForChannel(channel), c.average, 0.05);
        }
        EXPECT_EQ(recorder.peakPowerForChannel(2), media::AudioRecorder::kSilence) << "no third channel";
        recorder.stop();
    }
}

TEST_F(AudioRecorderMetersTest, MeasuresEachChannelOfAStereoSourceApart)
{
    // 3277 / 32768 is about 0.1, or -20 dB, and 328 / 32768 about 0.01, or -40 dB. Levels this far
    // apart reveal swapped or mixed channels.
    ASSERT_TRUE(base::writeFileAtomically(home() + "/voice.wav", stereoWav(3277, 328, 800)));
    media::AudioInput::shared().setInputFile(home() + "/voice.wav");
    media::AudioRecorder recorder(path(), 8000, 2);
    recorder.setMeteringEnabled(true);
    ASSERT_TRUE(recorder.record());
    advance(0.2);
    recorder.updateMeters();
    EXPECT_NEAR(recorder.peakPowerForChannel(0), -20, 0.01);
    EXPECT_NEAR(recorder.peakPowerForChannel(1), -40, 0.05);
    EXPECT_NEAR(recorder.averagePowerForChannel(0), -20, 0.01) << "a square wave's mean is its peak";

    // A stretch with nothing new keeps the last values; metering off reads silence.
    recorder.updateMeters();
    EXPECT_NEAR(recorder.peakPowerForChannel(1), -40, 0.05);
    recorder.setMeteringEnabled(false);
    EXPECT_EQ(recorder.peakPowerForChannel(0), media::AudioRecorder::kSilence);
    recorder.stop();

    auto bytes = base::readFile(path());
    ASSERT_TRUE(bytes);
    // Ensures two stereo frames of 4 bytes behind the header before the bytes are read.
    ASSERT_GE(bytes->size(), media::AudioRecorder::kHeaderSize + 8u);
    const auto* frame
        = reinterpret_cast<const unsigned char*>(bytes->data() + media::AudioRecorder::kHeaderSize);
    // Samples are stored low byte first, left before right; the first frame has the positive sign,
    // so it holds the values unchanged.
    EXPECT_EQ(int16_t(frame[0] | frame[1] << 8), 3277);
    EXPECT_EQ(int16_t(frame[2] | frame[3] << 8), 328);
}

TEST_F(AudioRecorderMetersTest, SilenceMeasuresSilence)
{
    media::AudioInput::shared().setTone(440);
    // Silence must win over the tone set just before.
    media::AudioInput::shared().setSilence();
    media::AudioRecorder recorder(path(), 8000, 1);
    recorder.setMeteringEnabled(true);
    ASSERT_TRUE(recorder.record());
    advance(0.1);
    recorder.updateMeters();
    EXPECT_EQ(recorder.peakPowerForChannel(0), media::AudioRecorder::kSilence);
    EXPECT_EQ(recorder.averagePowerForChannel(0), media::AudioRecorder::kSilence);
}

} // namespace
