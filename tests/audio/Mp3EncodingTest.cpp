#include "audio/public/Mp3Encoding.h"

#include "support/VelmoraTest.h"

#include "base/Files.h"
#include "media/AudioRecorder.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// What a decoder makes of an MP3 file.
struct Decoded {
    int channels = 0;
    int sampleRate = 0;
    size_t frames = 0;
    int peak = 0;
};

Decoded decode(const std::string& bytes)
{
    Decoded decoded;
    hip_t hip = hip_decode_init();
    std::vector<short> left(1152 * 8), right(1152 * 8);
    std::vector<unsigned char> input(bytes.begin(), bytes.end());
    mp3data_struct info{};
    auto take = [&](int samples) {
        for (int i = 0; i < samples; ++i)
            decoded.peak = std::max({decoded.peak, std::abs(static_cast<int>(left[static_cast<size_t>(i)])),
                std::abs(static_cast<int>(right[static_cast<size_t>(i)]))});
        decoded.frames += static_cast<size_t>(samples);
    };
    // One frame a call; empty calls drain what the first call took in.
    int empties = 0;
    for (bool first = true; empties < 3; first = false) {
        const int samples = first
            ? hip_decode1_headers(hip, input.data(), input.size(), left.data(), right.data(), &info)
            : hip_decode1_headers(hip, nullptr, 0, left.data(), right.data(), &info);
        if (samples < 0)
            break;
        if (samples == 0) {
            ++empties;
            continue;
        }
        empties = 0;
        take(samples);
    }
    decoded.channels = info.stereo;
    decoded.sampleRate = info.samplerate;
    hip_decode_exit(hip);
    return decoded;
}

void putSample(std::string& out, int16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

class Mp3EncodingTest : public VelmoraTest {
protected:
    std::string recording() const { return home() + "/MyMusic"; }
    std::string mp3() const { return home() + "/MyMusic.mp3"; }
};

// The header is passed over whatever it holds; every whole stereo frame behind it is encoded.
TEST_F(Mp3EncodingTest, EncodesTheStereoSamplesBehindTheHeader)
{
    constexpr size_t kFrames = 44100 * 2;
    struct Case {
        const char* name;
        bool tone;
        // Bytes of a partial frame left at the end.
        size_t tail;
    };
    const Case cases[] = {{"a tone", true, 0}, {"silence behind a loud header", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A header of full-scale noise: encoded by mistake it would be the loudest part of the file.
        std::string bytes(kRecordingHeaderBytes, '\0');
        for (size_t i = 0; i < bytes.size(); i += 2)
            bytes[i + 1] = static_cast<char>(i % 4 ? 0x7F : 0x80);
        for (size_t i = 0; i < kFrames; ++i) {
            const auto value
                = c.tone ? static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100)) : 0;
            putSample(bytes, value);
            putSample(bytes, static_cast<int16_t>(-value));
        }
        bytes.append(c.tail, '\x40');
        ASSERT_TRUE(base::writeFileAtomically(recording(), bytes));

        ASSERT_TRUE(EncodeRecordingToMp3(recording(), mp3(), 44100));
        const auto encoded = base::readFile(mp3());
        ASSERT_TRUE(encoded && encoded->size() > 100);
        const Decoded decoded = decode(*encoded);
        EXPECT_EQ(decoded.channels, 2);
        EXPECT_EQ(decoded.sampleRate, 44100);
        // The decoder adds the encoder's delay and pads the last frame: at most two frames more.
        EXPECT_GE(decoded.frames, kFrames);
        EXPECT_LE(decoded.frames, kFrames + 3 * 1152);
        if (c.tone)
            EXPECT_GT(decoded.peak, 6000);
        else
            EXPECT_LT(decoded.peak, 100);
    }
}

// The recorder's own files: its padded header ends where the encoder starts.
TEST_F(Mp3EncodingTest, TakesTheRecordersFileAsItIs)
{
    media::AudioRecorder recorder(recording(), 44100, 2);
    ASSERT_TRUE(recorder.record());
    advance(1.5);
    recorder.stop();
    ASSERT_TRUE(EncodeRecordingToMp3(recording(), mp3(), 44100));
    const Decoded decoded = decode(*base::readFile(mp3()));
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_NEAR(static_cast<double>(decoded.frames), 1.5 * 44100, 3 * 1152);
    EXPECT_EQ(decoded.peak, 0);
}

TEST_F(Mp3EncodingTest, MissingOrUnwritableFilesFail)
{
    EXPECT_FALSE(EncodeRecordingToMp3(home() + "/none", mp3(), 44100));
    EXPECT_FALSE(base::fileExists(mp3()));
    ASSERT_TRUE(base::writeFileAtomically(recording(), std::string(kRecordingHeaderBytes, '\0')));
    EXPECT_FALSE(EncodeRecordingToMp3(recording(), home() + "/no/such/folder/out.mp3", 44100));
    // A header alone is an empty recording, not an error.
    EXPECT_TRUE(EncodeRecordingToMp3(recording(), mp3(), 44100));
}

} // namespace
