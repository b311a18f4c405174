#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace media {

// Reads a sound file as interleaved 16-bit frames: WAV (integer PCM of 8 to 32 bits, float) chunk by
// chunk, MP3 (MPEG audio) through libmpg123. The kind is known by the content, never by the name.
// Files of more than two channels give their first two. One thread at a time.
class AudioDecoder {
public:
    enum class Kind { Wav, Mp3 };
    // No file is longer than this many frames (a day at 48 kHz): bounds what hostile headers can claim.
    static constexpr int64_t kMaxFrames = int64_t(48000) * 86400;

    virtual ~AudioDecoder() = default;

    // The decoder of the file at `path`, reading only its head; null, with `error` saying why, when the
    // file is missing, unreadable, empty or neither kind.
    static std::unique_ptr<AudioDecoder> open(const std::string& path, std::string* error = nullptr);
    // The same over bytes in memory.
    static std::unique_ptr<AudioDecoder> openBytes(std::string bytes, std::string* error = nullptr);

    virtual Kind kind() const = 0;
    int sampleRate() const { return sampleRate_; }
    // The channels of the frames read (1 or 2).
    int channels() const { return channels_; }
    // The channels the file holds.
    int fileChannels() const { return fileChannels_; }
    // The length in frames: exact for WAV and for MP3 files that carry their frame count, else an
    // estimate from the file's size that reading to the end corrects.
    int64_t frames() const { return frames_; }

    // Moves to `frame` (clamped to the length); false when the file cannot go there.
    virtual bool seek(int64_t frame) = 0;
    // The frame the next read starts at.
    virtual int64_t position() const = 0;
    // Reads up to `count` frames into `out` (count × channels() samples). Returns the frames read: fewer
    // than `count` only at the end of the file; -1 when the file cannot be read further.
    virtual long read(int16_t* out, size_t count) = 0;

protected:
    int sampleRate_ = 0;
    int channels_ = 0;
    int fileChannels_ = 0;
    int64_t frames_ = 0;
};

} // namespace media
