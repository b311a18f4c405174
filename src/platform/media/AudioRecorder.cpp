/*
 * Records sound into a 16-bit WAV file and measures its level per channel. record() settles the
 * source once per recording: a capture device if one is allowed and opens, else the configured
 * tone, else the configured file, else silence. No thread runs here: samples move only when
 * updateMeters() or stop() calls pump(), which takes what the device gathered or makes as many
 * frames as the clock says are due. Both ways end in the file and in the running peaks and sums
 * that updateMeters() turns into decibels. The header is written first with empty sizes, and
 * stop() goes back to fill them in.
 */
#include "media/AudioRecorder.h"

#include "base/Files.h"
#include "base/Log.h"
#include "base/ModuleLibrary.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "media/AudioDecoder.h"
#include "media/sdl/SdlCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace media {

namespace {

// Little-endian whatever the host's byte order; the caller makes sure that four bytes exist at
// `at`. The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
// higher bits.
uint32_t read32(const std::string& bytes, size_t at)
{
    auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

uint16_t read16(const std::string& bytes, size_t at)
{
    return uint16_t(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void put32(unsigned char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

void put16(unsigned char* out, uint16_t value)
{
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
}

using OpenCaptureDevice = decltype(&velmora_sdl_open_capture_device);

// The sound module's entry, loaded by the first recording that may use the sound card; null when the
// module cannot be loaded (said once), and recordings then fall back.
OpenCaptureDevice openCaptureDevice()
{
    static const OpenCaptureDevice open = [] {
        base::ModuleLibrary library(VELMORA_SDL_AUDIO_MODULE);
        auto entry = library.entry<OpenCaptureDevice>("velmora_sdl_open_capture_device");
        if (!entry)
            base::log(base::LogLevel::Warning, "recorder: no sound module (", library.error(), ")");
        return entry;
    }();
    return open;
}

} // namespace

AudioInput& AudioInput::shared()
{
    return base::Singleton<AudioInput>::instance();
}

// Tone and input file exclude each other: this clears the file, and setInputFile() clears the
// tone. A frequency that is not finite and positive becomes 0, which with no file left means
// silence. Levels above 0 dB are cut to 0, so the sine cannot exceed the 16-bit range.
void AudioInput::setTone(double frequency, double level)
{
    inputFile_.clear();
    toneFrequency_ = std::isfinite(frequency) && frequency > 0 ? frequency : 0;
    toneLevel_ = std::isfinite(level) ? std::min(level, 0.0) : 0;
}

// Walks the chunks from offset 12 until it meets the samples. The format chunk has to come first:
// at a data chunk with no format read yet, `channels` is still 0 and the result is nullopt.
std::optional<WavSamples> readWavSamples(const std::string& bytes)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    int channels = 0, bits = 0, rate = 0;
    // Kept in 64 bits so that adding a 32-bit chunk size cannot wrap round; an oversized chunk
    // just carries `at` past the end and finishes the loop.
    uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint64_t size = read32(bytes, at + 4);
        const uint64_t body = at + 8;
        // A chunk may claim more than the file holds, so reading is limited to the bytes present;
        // a data chunk cut short still yields its complete frames.
        const uint64_t available = std::min<uint64_t>(size, bytes.size() - body);
        if (id == "fmt " && available >= 16) {
            const uint16_t format = read16(bytes, body);
            channels = read16(bytes, body + 2);
            // The cap keeps the 32-bit rate within what an int can hold.
            rate = static_cast<int>(std::min<uint32_t>(read32(bytes, body + 4), 1'000'000));
            bits = read16(bytes, body + 14);
            if (format != 1 && format != 0xFFFE)
                return std::nullopt;
        } else if (id == "data") {
            if (channels < 1 || rate < 1 || (bits != 8 && bits != 16))
                return std::nullopt;
            const uint64_t frameBytes = uint64_t(channels) * (bits / 8);
            WavSamples samples;
            samples.sampleRate = rate;
            samples.mono.reserve(available / frameBytes);
            // Steps by whole frames but reads only the first sample of each, and leaves out an
            // incomplete frame at the end. 8-bit samples are unsigned around 128, so 128 becomes
            // 0, 255 becomes 32512 and 0 becomes -32768.
            for (uint64_t frame = body; frame + frameBytes <= body + available; frame += frameBytes) {
                samples.mono.push_back(bits == 16
                        ? static_cast<int16_t>(read16(bytes, frame))
                        : static_cast<int16_t>((static_cast<unsigned char>(bytes[frame]) - 128) << 8));
            }
            return samples;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// The limit of 8 channels is relied on by write(), whose stack buffer has room for no more. A rate
// that is not positive, or not a number, falls back to 8000.
AudioRecorder::AudioRecorder(std::string path, double sampleRate, int channels)
    : path_(std::move(path))
    , sampleRate_(sampleRate > 0 ? sampleRate : 8000)
    , channels_(std::clamp(channels, 1, 8))
{
}

// A recording still running is finished properly, sizes included; a file that was only prepared is
// closed with its empty header.
AudioRecorder::~AudioRecorder()
{
    if (recording_)
        stop();
    closeFile();
}

// Does nothing during a recording, since reopening with "wb" would truncate the file being
// written. For the same reason, recording again after stop() replaces the earlier take.
bool AudioRecorder::prepareToRecord()
{
    if (recording_)
        return true;
    closeFile();
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_)
        return false;
    unsigned char header[kHeaderSize] = {};
    std::memcpy(header, "RIFF", 4);
    put32(header + 4, kHeaderSize - 8);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    put16(header + 20, 1);
    put16(header + 22, static_cast<uint16_t>(channels_));
    put32(header + 24, static_cast<uint32_t>(sampleRate_));
    put32(header + 28, static_cast<uint32_t>(sampleRate_) * channels_ * 2);
    put16(header + 32, static_cast<uint16_t>(channels_ * 2));
    put16(header + 34, 16);
    // The filler puts the samples at a fixed offset for readers that skip the header blindly.
    std::memcpy(header + 36, "FLLR", 4);
    // The filler's content starts at byte 44 and must end where the 8-byte data chunk header
    // begins, at 4088: 4096 - 52 = 4044 bytes.
    put32(header + 40, kHeaderSize - 52);
    std::memcpy(header + kHeaderSize - 8, "data", 4);
    put32(header + kHeaderSize - 4, 0);
    if (std::fwrite(header, 1, kHeaderSize, file_) != kHeaderSize) {
        closeFile();
        return false;
    }
    framesWritten_ = 0;
    return true;
}

bool AudioRecorder::record()
{
    if (recording_)
        return true;
    if (!file_ && !prepareToRecord())
        return false;
    recording_ = true;
    startTime_ = base::RunLoop::main().now();
    peak_.assign(static_cast<size_t>(channels_), 0);
    squares_.assign(static_cast<size_t>(channels_), 0.0);
    samplesSinceMeter_ = 0;
    peakPower_.assign(static_cast<size_t>(channels_), kSilence);
    averagePower_.assign(static_cast<size_t>(channels_), kSilence);
    // Drops what an earlier recording loaded: if neither a tone nor a file is set up now, pump()
    // must find no source so that it writes silence.
    source_.clear();
    sourcePosition_ = 0;
    toneFrequency_ = 0;
    AudioInput& input = AudioInput::shared();
    OpenCaptureDevice open = input.captureDeviceAllowed() ? openCaptureDevice() : nullptr;
    if (open) {
        std::string error;
        device_.reset(open(static_cast<int>(sampleRate_), &error));
        if (device_)
            return true;
        if (!error.empty())
            base::log(base::LogLevel::Info, "recorder: no capture device: ", error);
    }
    if (input.toneFrequency() > 0) {
        toneFrequency_ = input.toneFrequency();
        // Decibels to amplitude: 0 dB gives 32767, -20 dB a tenth of that, about 3277.
        toneAmplitude_ = 32767.0 * std::pow(10.0, input.toneLevel() / 20.0);
    } else if (!input.inputFile().empty()) {
        loadSource(input.inputFile());
    }
    return true;
}

// On failure `source_` stays empty, and the recording goes on with silence instead of stopping.
void AudioRecorder::loadSource(const std::string& path)
{
    // A minute of the file at most: it loops anyway.
    constexpr int64_t kMaxSeconds = 60;
    std::string error;
    auto decoder = AudioDecoder::open(path, &error);
    if (!decoder) {
        base::log(base::LogLevel::Warning, "recorder: cannot hear ", path, ": ", error);
        return;
    }
    const int64_t frames = std::min(decoder->frames(), kMaxSeconds * decoder->sampleRate());
    sourceChannels_ = decoder->channels();
    sourceRate_ = decoder->sampleRate();
    source_.resize(static_cast<size_t>(frames) * static_cast<size_t>(sourceChannels_));
    const long read = decoder->read(source_.data(), static_cast<size_t>(frames));
    // Shrinks the buffer to the frames really decoded; a negative result counts as none. Otherwise
    // the unread rest would play as a gap in each loop.
    source_.resize(static_cast<size_t>(std::max(read, 0L)) * static_cast<size_t>(sourceChannels_));
}

double AudioRecorder::currentTime() const
{
    return recording_ ? std::max(0.0, base::RunLoop::main().now() - startTime_) : 0.0;
}

// Brings the file up to date. A device decides by itself how much arrives, as one channel; the
// other sources are made to fit the clock. At 8000 Hz, 0.5 s after the start 4000 frames are due,
// so with 3000 written another 1000 are made.
void AudioRecorder::pump()
{
    if (!recording_ || !file_)
        return;
    if (device_) {
        const std::vector<int16_t> arrived = device_->take();
        write(arrived.data(), arrived.size(), 1);
        return;
    }
    const auto due = static_cast<uint64_t>(std::floor(currentTime() * sampleRate_));
    if (framesWritten_ >= due)
        return;
    if (source_.empty() && toneFrequency_ <= 0) {
        writeSilence(due - framesWritten_);
        return;
    }
    constexpr size_t kChunk = 2048;
    const int channels = source_.empty() ? 1 : sourceChannels_;
    std::vector<int16_t> chunk(kChunk * static_cast<size_t>(channels));
    const uint64_t sourceFrames = source_.size() / static_cast<size_t>(std::max(channels, 1));
    while (framesWritten_ < due) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(due - framesWritten_, kChunk));
        int16_t* out = chunk.data();
        if (!source_.empty()) {
            const int16_t* source = source_.data();
            // With a source at 8000 Hz and a recording at 16000 Hz, positions 0, 1, 2, 3 take
            // source frames 0, 0, 1, 1. `sourcePosition_` carries over between calls, so the sound
            // continues without a jump.
            for (size_t i = 0; i < count; ++i, ++sourcePosition_, out += channels) {
                // Nearest frame of the source at its own rate; the source loops.
                const auto index
                    = static_cast<uint64_t>(double(sourcePosition_) * sourceRate_ / sampleRate_) % sourceFrames;
                std::memcpy(out, source + index * static_cast<uint64_t>(channels),
                    static_cast<size_t>(channels) * sizeof(int16_t));
            }
        } else {
            for (size_t i = 0; i < count; ++i, ++sourcePosition_) {
                // Only the fraction of the current cycle goes into the sine, which keeps its
                // argument small in long recordings. At 1000 Hz and a rate of 8000, position 10 is
                // 1.25 cycles, so a quarter cycle: the peak.
                const double phase = 2 * std::numbers::pi
                    * std::fmod(double(sourcePosition_) * toneFrequency_ / sampleRate_, 1.0);
                out[i] = static_cast<int16_t>(std::lround(toneAmplitude_ * std::sin(phase)));
            }
        }
        write(chunk.data(), count, channels);
    }
}

// A long recording pushes millions of samples through here: the loop keeps to plain locals.
void AudioRecorder::write(const int16_t* samples, size_t count, int channels)
{
    // Room for 2048 frames of 2 bytes in 8 channels, which is why `step` is limited to 2048.
    unsigned char out[2048 * 2 * 8];
    const int last = channels - 1;
    size_t done = 0;
    while (done < count) {
        const size_t step = std::min<size_t>(count - done, 2048);
        // Goes channel by channel, each pass filling every `channels_`-th sample of `out`.
        // Recording channels beyond the source's last one repeat it: a stereo source in a
        // four-channel recording is spread as 0, 1, 1, 1.
        for (int c = 0; c < channels_; ++c) {
            const int16_t* in = samples + done * static_cast<size_t>(channels) + (c < last ? c : last);
            unsigned char* at = out + 2 * c;
            int peak = peak_[static_cast<size_t>(c)];
            double squares = 0;
            for (size_t i = 0; i < step; ++i, in += channels, at += 2 * channels_) {
                const int sample = *in;
                // Worked out as an int because the magnitude of -32768 does not fit in 16 bits.
                const int magnitude = sample < 0 ? -sample : sample;
                if (magnitude > peak)
                    peak = magnitude;
                squares += double(sample) * sample;
                at[0] = static_cast<unsigned char>(sample);
                at[1] = static_cast<unsigned char>(static_cast<uint16_t>(sample) >> 8);
            }
            peak_[static_cast<size_t>(c)] = peak;
            squares_[static_cast<size_t>(c)] += squares;
        }
        std::fwrite(out, 1, step * static_cast<size_t>(channels_) * 2, file_);
        done += step;
    }
    framesWritten_ += count;
    samplesSinceMeter_ += count;
}

// Silence leaves the peaks and the sums of squares as they are; only the frames are counted.
void AudioRecorder::writeSilence(uint64_t frames)
{
    static const unsigned char zeros[2048 * 2 * 8] = {};
    const uint64_t frameBytes = static_cast<uint64_t>(channels_) * 2;
    for (uint64_t left = frames * frameBytes; left > 0;) {
        const size_t bytes = static_cast<size_t>(std::min<uint64_t>(left, sizeof zeros));
        std::fwrite(zeros, 1, bytes, file_);
        left -= bytes;
    }
    framesWritten_ += frames;
    samplesSinceMeter_ += frames;
    sourcePosition_ += frames;
}

// Measures the stretch since the last call and then starts a new one. If no frames came in, the
// previous readings stay, which also avoids dividing by zero. A peak of 16384 is half of full
// scale, about -6 dB; results below kSilence are raised to it.
void AudioRecorder::updateMeters()
{
    pump();
    if (!samplesSinceMeter_)
        return;
    auto decibels = [](double level) {
        return level > 0 ? static_cast<float>(
                   std::max(20.0 * std::log10(std::min(level, 32768.0) / 32768.0), double(kSilence)))
                         : kSilence;
    };
    for (size_t c = 0; c < peak_.size(); ++c) {
        peakPower_[c] = decibels(peak_[c]);
        averagePower_[c] = decibels(std::sqrt(squares_[c] / double(samplesSinceMeter_)));
        peak_[c] = 0;
        squares_[c] = 0;
    }
    samplesSinceMeter_ = 0;
}

float AudioRecorder::peakPowerForChannel(int channel) const
{
    return metering_ && channel >= 0 && size_t(channel) < peakPower_.size() ? peakPower_[channel] : kSilence;
}

float AudioRecorder::averagePowerForChannel(int channel) const
{
    return metering_ && channel >= 0 && size_t(channel) < averagePower_.size() ? averagePower_[channel]
                                                                               : kSilence;
}

void AudioRecorder::stop()
{
    if (!recording_)
        return;
    // Has to come before the device is released and `recording_` is cleared: the last samples are
    // still to be fetched, and pump() does nothing once recording is off.
    pump();
    device_.reset();
    recording_ = false;
    if (!file_)
        return;
    // Capped so that the file size, which adds the header, still fits its 32-bit field. One second
    // of mono at 8000 Hz gives 16000 bytes of data, and 4088 + 16000 = 20088 is written at offset
    // 4.
    const uint64_t data = std::min<uint64_t>(framesWritten_ * channels_ * 2, 0xFFFFFFFFu - kHeaderSize);
    unsigned char size[4];
    put32(size, static_cast<uint32_t>(kHeaderSize - 8 + data));
    std::fseek(file_, 4, SEEK_SET);
    std::fwrite(size, 1, 4, file_);
    put32(size, static_cast<uint32_t>(data));
    std::fseek(file_, static_cast<long>(kHeaderSize - 4), SEEK_SET);
    std::fwrite(size, 1, 4, file_);
    closeFile();
}

bool AudioRecorder::deleteRecording()
{
    stop();
    // stop() returns early when nothing is being recorded, so a file that was only prepared is
    // closed here before it is removed.
    closeFile();
    return base::removeItem(path_);
}

// Clearing the pointer makes repeated calls harmless and tells record() that it must prepare a
// file again.
void AudioRecorder::closeFile()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

} // namespace media
