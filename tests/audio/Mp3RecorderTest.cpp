/*
 * Drives the voice recorder with a tone file as its input and judges most results by decoding the
 * MP3 bytes it hands over. The tone must be written and set as the input before a recording
 * starts. A test starts, lets time pass and stops; the delegate hears at once whether the
 * recording is dropped or converted, and gets the bytes later, after the encoding. Decoded lengths
 * may be off by one MP3 frame.
 */
#include "audio/recording/Mp3Recorder.h"

#include "support/VelmoraTest.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"

#include <mpg123.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace mp3_recorder {

// What an MP3 stream decodes to: its rate, channels and sample frames, the encoder's delay trimmed.
struct Decoded {
    long rate = 0;
    int channels = 0;
    long long frames = 0;
    int peak = 0;
};

// The whole stream is fed in one go and then read until the library answers with something other
// than data or a new format, such as a call for more input.
Decoded decodeMp3(const std::string& bytes)
{
    Decoded decoded;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_open_feed(handle);
    mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::vector<unsigned char> out(65536);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, out.data(), out.size(), &done);
        // The format is announced before its samples, so the channel count is set by the time
        // frames are counted.
        if (result == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(handle, &decoded.rate, &decoded.channels, &encoding);
        }
        // Joins two bytes, low one first, into a signed sample: 0xE0 and 0x2E make 0x2EE0, which
        // is 12000. The bound keeps a lone last byte from being read as half a pair.
        for (size_t i = 0; i + 1 < done; i += 2)
            decoded.peak
                = std::max(decoded.peak, std::abs(int(static_cast<int16_t>(out[i] | out[i + 1] << 8))));
        // Counts frames and not single samples. In stereo a frame is 4 bytes, so 2304 bytes are
        // 576 frames. The test for channels avoids a division by zero.
        if (decoded.channels > 0)
            decoded.frames += static_cast<long long>(done / (2 * static_cast<size_t>(decoded.channels)));
        // Comes after the counting, because the last read can still carry samples.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_delete(handle);
    return decoded;
}

// A mono 16-bit WAV file of a loud 440 Hz tone, the recorders' input.
std::string toneWav(int rate, double seconds)
{
    // Writes the lowest byte first, as RIFF files need: 8000 in 4 bytes becomes 40 1F 00 00.
    auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>(value >> (8 * i)));
    };
    const auto samples = static_cast<uint32_t>(rate * seconds);
    std::string out = "RIFF";
    // This size leaves out the first 8 bytes of the file. One second at 8000 Hz has 16,000 bytes
    // of samples, so 16,036 is written.
    put(out, 36 + samples * 2, 4);
    out += "WAVEfmt ";
    // The format block: 16 bytes long, PCM, one channel, then the rate, the bytes per second, 2
    // bytes per frame and 16 bits per sample. The order is fixed by the format.
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, static_cast<uint32_t>(rate), 4);
    put(out, static_cast<uint32_t>(rate) * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, samples * 2, 4);
    // The height of 12000 is twice the peak of 6000 that the decoded MP3 must pass, which leaves
    // room for loss in the encoding.
    for (uint32_t i = 0; i < samples; ++i)
        put(out, static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    return out;
}

// Keeps the order of the callbacks apart from the data. Empty data is stored too, so a failed
// encoding also ends a wait for conversions.
class Listener : public Mp3RecorderDelegate {
public:
    void failRecord() override { calls.push_back("failRecord"); }
    void beginConvert() override { calls.push_back("beginConvert"); }
    void endConvertWithData(const std::string& data) override
    {
        calls.push_back("endConvertWithData");
        converted.push_back(data);
    }
    std::vector<std::string> calls;
    std::vector<std::string> converted;
};

class Mp3RecorderTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        const std::string tone = home() + "/tone.wav";
        ASSERT_TRUE(base::writeFileAtomically(tone, toneWav(8000, 1.0)));
        media::AudioInput::shared().setInputFile(tone);
        listener = std::make_shared<Listener>();
        recorder = std::make_unique<Mp3Recorder>(listener);
    }

    // Turns the loop until the encoding handed its bytes over.
    void waitForConversions(size_t count)
    {
        // The count is the total since the test began: after one conversion, waiting for 3 means
        // two more.
        ASSERT_TRUE(pumpUntil([&] { return listener->converted.size() >= count; }));
    }

    std::shared_ptr<Listener> listener;
    std::unique_ptr<Mp3Recorder> recorder;
};

TEST_F(Mp3RecorderTest, ARecordingOfASecondOrLessIsDropped)
{
    recorder->startRecord();
    EXPECT_EQ(media::AudioSession::shared().category(), "playAndRecord");
    EXPECT_TRUE(media::AudioSession::shared().isActive());
    advance(0.8);
    EXPECT_TRUE(base::fileExists(Mp3Recorder::cafPath()));
    recorder->stopRecord();
    waitUntilIdle();
    EXPECT_EQ(listener->calls, std::vector<std::string>{"failRecord"});
    EXPECT_FALSE(base::fileExists(Mp3Recorder::cafPath()));
    EXPECT_FALSE(base::fileExists(Mp3Recorder::mp3Path()));
}

TEST_F(Mp3RecorderTest, ALongerRecordingBecomesAnMp3OfItsLength)
{
    recorder->startRecord();
    advance(5);
    recorder->stopRecord();
    // Checked before the loop turns, so the callback came from within stopRecord. The recording
    // has left its path by then too, which frees that path for the next one.
    EXPECT_EQ(listener->calls, std::vector<std::string>{"beginConvert"});
    EXPECT_FALSE(base::fileExists(Mp3Recorder::cafPath()));
    waitForConversions(1);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"beginConvert", "endConvertWithData"}));
    EXPECT_EQ(media::AudioSession::shared().category(), "soloAmbient");
    EXPECT_EQ(base::readFile(Mp3Recorder::mp3Path()), listener->converted[0]);
    EXPECT_EQ(recorder->path(), Mp3Recorder::mp3Path());

    const Decoded decoded = decodeMp3(listener->converted[0]);
    // The rate and the two channels are the recorder's own; the input tone is mono at 8000 Hz.
    EXPECT_EQ(decoded.rate, 11025);
    EXPECT_EQ(decoded.channels, 2);
    // 11,025 Hz is MPEG 2.5: 576 sample frames to an MP3 frame.
    EXPECT_NEAR(static_cast<double>(decoded.frames), 5 * 11025, 576);
    EXPECT_GT(decoded.peak, 6000) << "the tone, not silence";
}

TEST_F(Mp3RecorderTest, ASecondStartRecordsAnewOverTheFirst)
{
    recorder->startRecord();
    advance(3);
    recorder->startRecord();
    ASSERT_TRUE(recorder->recorder());
    EXPECT_EQ(recorder->recorder()->currentTime(), 0) << "a new recording, not the first one going on";
    advance(2);
    recorder->stopRecord();
    waitForConversions(1);
    // 2 seconds are 22,050 frames. Had the first 3 seconds been kept, there would be 55,125.
    EXPECT_NEAR(static_cast<double>(decodeMp3(listener->converted[0]).frames), 2 * 11025, 576);

    // Recording again while the last one is still being encoded takes nothing from it.
    recorder->startRecord();
    advance(1.5);
    recorder->stopRecord();
    // Starts with no turn of the loop after the stop. The lengths of 1.5 and 4 seconds differ so
    // that mixed-up or shared recordings would show.
    recorder->startRecord();
    advance(4);
    recorder->stopRecord();
    waitForConversions(3);
    EXPECT_NEAR(static_cast<double>(decodeMp3(listener->converted[1]).frames), 1.5 * 11025, 576);
    EXPECT_NEAR(static_cast<double>(decodeMp3(listener->converted[2]).frames), 4 * 11025, 576);
}

TEST_F(Mp3RecorderTest, AFailedEncodingHandsOverNothing)
{
    recorder->startRecord();
    advance(2);
    // The recording is gone before the encoder reads it.
    base::removeItem(Mp3Recorder::cafPath());
    // An older file at the target must be neither handed over nor left behind when the encoding
    // fails.
    ASSERT_TRUE(base::writeFileAtomically(Mp3Recorder::mp3Path(), "an older MP3"));
    recorder->stopRecord();
    waitForConversions(1);
    // The callback still comes, with empty data as the sign of failure.
    EXPECT_EQ(listener->converted[0], "");
    EXPECT_FALSE(base::fileExists(Mp3Recorder::mp3Path()));
}

TEST_F(Mp3RecorderTest, ACancelledRecordingIsDroppedSilently)
{
    recorder->startRecord();
    advance(3);
    recorder->cancelRecord();
    waitUntilIdle();
    // At 3 seconds this would have been converted if stopped, so the silence comes from the
    // cancelling. Not even failRecord is called.
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_FALSE(base::fileExists(Mp3Recorder::cafPath()));
}

} // namespace mp3_recorder
