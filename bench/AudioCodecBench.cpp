// The voice-clip and voice-post codecs, file to file, against the codec libraries doing the same work:
// a minute of 8000 Hz speech through our AMR converters against the opencore-amr encoder and decoder
// over the same 3,000 frames in memory, and a minute of 44,100 Hz stereo through our MP3 encoder
// against LAME's own command line encoder (`lame -V 4`) on the same samples as a plain WAV file.
#include "audio/public/AmrConversion.h"
#include "audio/public/Mp3Encoding.h"

#include "Pair.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace audio_codec_bench {

namespace {

constexpr int kClipFrames = 3000;
constexpr int kFrameSamples = 160;
constexpr int kVoiceRate = 44100;
constexpr double kVoiceSeconds = 60;

void put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// A plain 44-byte WAV header of 16-bit samples.
std::string wavHeader(int rate, int channels, uint32_t dataBytes)
{
    std::string out = "RIFF";
    put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<uint32_t>(channels), 2);
    put(out, static_cast<uint32_t>(rate), 4);
    put(out, static_cast<uint32_t>(rate * channels * 2), 4);
    put(out, static_cast<uint32_t>(channels * 2), 2);
    put(out, 16, 2);
    out += "data";
    put(out, dataBytes, 4);
    return out;
}

// Something like a voice or a song: a few wandering partials and a little noise, from a fixed seed.
std::vector<int16_t> signal(size_t samples, int rate, int channels)
{
    std::vector<int16_t> out(samples * static_cast<size_t>(channels));
    uint32_t seed = 1234;
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double pitch = 140 + 40 * std::sin(2 * M_PI * 0.7 * t);
        const double envelope = 0.55 + 0.45 * std::sin(2 * M_PI * 3.1 * t);
        double value = 0;
        for (int partial = 1; partial <= 5; ++partial)
            value += std::sin(2 * M_PI * pitch * partial * t) / partial;
        seed = seed * 1664525u + 1013904223u;
        value = envelope * value * 6000 + static_cast<double>(static_cast<int>(seed >> 20) - 2048);
        for (int c = 0; c < channels; ++c)
            out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)]
                = static_cast<int16_t>(std::lround(c ? value * 0.8 : value));
    }
    return out;
}

bool write(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::string bytesOf(const std::vector<int16_t>& samples)
{
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

// The minute of speech, as the recorder panel's WAV file and in memory, and its AMR clip.
struct Clip {
    std::string wav, amr, decoded;
    std::vector<int16_t> samples;
    std::string frames;
    bool ready = false;

    static const Clip& shared()
    {
        static const Clip clip;
        return clip;
    }

private:
    Clip()
    {
        const std::string& home = bench::temporaryHome();
        if (home.empty())
            return;
        wav = home + "/clip.wav";
        amr = home + "/clip.amr";
        decoded = home + "/clip-decoded.wav";
        samples = signal(kClipFrames * kFrameSamples, 8000, 1);
        const std::string data = bytesOf(samples);
        if (!write(wav, wavHeader(8000, 1, static_cast<uint32_t>(data.size())) + data))
            return;
        if (ConvertWavToAmrFile(wav.c_str(), amr.c_str(), 1, 16) != kClipFrames)
            return;
        std::ifstream file(amr, std::ios::binary);
        frames.assign(std::istreambuf_iterator<char>(file), {});
        ready = frames.size() == 6 + 32 * static_cast<size_t>(kClipFrames);
        frames.erase(0, 6);
    }
};

const bench::Pair kAmrEncode("amr-encode",
    [] {
        const Clip* clip = &Clip::shared();
        if (!clip->ready)
            return bench::Sides{{}, {}, "the clip could not be made"};
        const std::string out = bench::temporaryHome() + "/encoded.amr";
        auto coded = std::make_shared<std::vector<unsigned char>>(32 * kClipFrames);
        return bench::Sides{
            [clip, out] { return ConvertWavToAmrFile(clip->wav.c_str(), out.c_str(), 1, 16) == kClipFrames; },
            [clip, coded] {
                void* encoder = Encoder_Interface_init(0);
                size_t used = 0;
                for (int frame = 0; frame < kClipFrames; ++frame)
                    used += static_cast<size_t>(Encoder_Interface_Encode(encoder, MR122,
                        clip->samples.data() + static_cast<size_t>(frame) * kFrameSamples, coded->data() + used, 0));
                Encoder_Interface_exit(encoder);
                return used == coded->size();
            }};
    },
    {.rounds = 15, .roundSeconds = 0});

const bench::Pair kAmrDecode("amr-decode",
    [] {
        const Clip* clip = &Clip::shared();
        if (!clip->ready)
            return bench::Sides{{}, {}, "the clip could not be made"};
        auto pcm = std::make_shared<std::vector<short>>(static_cast<size_t>(kClipFrames) * kFrameSamples);
        return bench::Sides{
            [clip] { return ConvertAmrToWavFile(clip->amr.c_str(), clip->decoded.c_str()) == kClipFrames; },
            [clip, pcm] {
                void* decoder = Decoder_Interface_init();
                const auto* frames = reinterpret_cast<const unsigned char*>(clip->frames.data());
                for (int frame = 0; frame < kClipFrames; ++frame)
                    Decoder_Interface_Decode(decoder, frames + 32 * static_cast<size_t>(frame),
                        pcm->data() + static_cast<size_t>(frame) * kFrameSamples, 0);
                Decoder_Interface_exit(decoder);
                return true;
            }};
    },
    {.rounds = 30, .roundSeconds = 0});

// A minute of voice post: the recorder's file (its 4096-byte header) and the same samples as a plain
// WAV file for the command line encoder.
const bench::Pair kMp3Encode("mp3-encode",
    [] {
        const std::string& home = bench::temporaryHome();
        if (home.empty())
            return bench::Sides{{}, {}, "no temporary folder"};
        if (std::system("command -v lame > /dev/null 2>&1") != 0)
            return bench::Sides{{}, {}, "the lame command is not installed"};
        const std::string data = bytesOf(signal(static_cast<size_t>(kVoiceRate * kVoiceSeconds), kVoiceRate, 2));
        const std::string recording = home + "/MyMusic", plain = home + "/MyMusic.wav";
        std::string header = wavHeader(kVoiceRate, 2, static_cast<uint32_t>(data.size()));
        header.resize(kRecordingHeaderBytes, '\0');
        if (!write(recording, header + data)
            || !write(plain, wavHeader(kVoiceRate, 2, static_cast<uint32_t>(data.size())) + data))
            return bench::Sides{{}, {}, "the recordings could not be written"};
        const std::string ours = home + "/ours.mp3";
        const std::string command = "lame --silent -V 4 '" + plain + "' '" + home + "/lame.mp3'";
        return bench::Sides{[recording, ours] { return EncodeRecordingToMp3(recording, ours, kVoiceRate); },
            [command] { return std::system(command.c_str()) == 0; }};
    },
    {.rounds = 7, .roundSeconds = 0});

} // namespace

} // namespace audio_codec_bench
