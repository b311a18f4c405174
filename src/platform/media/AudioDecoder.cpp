/*
 * Turns WAV or MP3 data, from a file or from memory, into interleaved 16-bit frames. Both open
 * calls wrap their input in a ByteSource and pass it to openSource, which picks the decoder from
 * the first twelve bytes. The decoder owns the source and reads enough of it to learn rate,
 * channels and length; if that fails, the caller gets null and a reason. WAV frames are then found
 * by arithmetic on the frame position, while MP3 decoding is left to libmpg123, which reads the
 * source through callbacks and a byte cursor.
 */
#include "media/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mpg123.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace media {

namespace {

// Where a decoder's bytes come from: a file read at offsets, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Reads up to `count` bytes at `offset`; the number read (0 past the end, -1 on a read error).
    virtual long read(uint64_t offset, void* out, size_t count) = 0;

    // All or nothing: a read cut short by the end fails just like one that returns -1.
    bool readExactly(uint64_t offset, void* out, size_t count)
    {
        return read(offset, out, count) == static_cast<long>(count);
    }
};

// Owns the descriptor until destruction. The size is taken once, at opening, and no read starts at
// or beyond it even if the file grows later.
class FileSource final : public ByteSource {
public:
    static std::unique_ptr<FileSource> open(const std::string& path, std::string* error)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info { };
        // The tests run left to right, so fstat gets a valid descriptor and the mode is looked at
        // only once fstat has filled it. Directories, pipes and devices are refused, since reading
        // at offsets needs a regular file with a known size.
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (error)
                *error = fd < 0 ? std::string("cannot open: ") + std::strerror(errno) : "not a file";
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        // The constructor is private, which rules out make_unique.
        return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<uint64_t>(info.st_size)));
    }
    ~FileSource() override { ::close(fd_); }
    uint64_t size() const override { return size_; }
    long read(uint64_t offset, void* out, size_t count) override
    {
        if (offset >= size_)
            return 0;
        size_t done = 0;
        // pread may deliver less than asked or be interrupted by a signal, so it is repeated until
        // the request is filled or the file ends. The offset is passed each time; the descriptor's
        // own position plays no part.
        while (done < count) {
            const ssize_t got = ::pread(
                fd_, static_cast<char*>(out) + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            // An error wins over bytes already read in earlier passes: the caller sees -1, not a
            // short count.
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            done += static_cast<size_t>(got);
        }
        return static_cast<long>(done);
    }

private:
    FileSource(int fd, uint64_t size)
        : fd_(fd)
        , size_(size)
    {
    }
    int fd_;
    uint64_t size_;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string bytes)
        : bytes_(std::move(bytes))
    {
    }
    uint64_t size() const override { return bytes_.size(); }
    long read(uint64_t offset, void* out, size_t count) override
    {
        if (offset >= bytes_.size())
            return 0;
        // The offset is below the size here, so the subtraction cannot wrap.
        const size_t n = std::min<uint64_t>(count, bytes_.size() - offset);
        std::memcpy(out, bytes_.data() + offset, n);
        return static_cast<long>(n);
    }

private:
    std::string bytes_;
};

// Assembled byte by byte, so the host's byte order and the pointer's alignment do not matter: 44
// AC 00 00 gives 44100. The top byte is made unsigned before its shift, because as an int a value
// of 128 or more would run into the sign bit.
uint32_t le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The 16-bit range is lopsided: full scale 1.0 arrives as 32768 and is clamped to 32767, while
// -1.0 fits exactly as -32768.
int16_t clampSample(double value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

// WAV: the format chunk says how samples look, the data chunk holds them; other chunks are passed over.
class WavDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> open(std::unique_ptr<ByteSource> source, std::string* error)
    {
        auto decoder = std::unique_ptr<WavDecoder>(new WavDecoder(std::move(source)));
        std::string why = decoder->parse();
        if (!why.empty()) {
            if (error)
                *error = why;
            return nullptr;
        }
        return decoder;
    }

    Kind kind() const override { return Kind::Wav; }

    // Touches no file data, as read() derives its offset from position_. Going to frames_ itself
    // is allowed and makes the next read return 0.
    bool seek(int64_t frame) override
    {
        position_ = std::clamp<int64_t>(frame, 0, frames_);
        return true;
    }
    int64_t position() const override { return position_; }

    long read(int16_t* out, size_t count) override
    {
        // position_ stays within 0 and frames_, so this difference is never negative.
        const auto wanted
            = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), frames_ - position_));
        size_t done = 0;
        std::vector<unsigned char> bytes;
        while (done < wanted) {
            // Working in blocks of at most 4096 frames bounds the buffer however much the caller
            // asks for.
            const size_t step = std::min<size_t>(wanted - done, 4096);
            bytes.resize(step * blockAlign_);
            const long got
                = source_->read(dataStart_ + uint64_t(position_) * blockAlign_, bytes.data(), bytes.size());
            // Frames already converted are delivered first. position_ has moved past them, so the
            // next call starts at the failing spot and returns -1 if it fails again.
            if (got < 0)
                return done ? static_cast<long>(done) : -1;
            // The division drops a partial frame at the end of a cut file.
            const size_t frames = static_cast<size_t>(got) / blockAlign_;
            // Frames are stepped over at their full width in the file, but only channels_ samples
            // of each are kept: with six 16-bit channels, frames lie 12 bytes apart and the first
            // 4 bytes are used.
            for (size_t f = 0; f < frames; ++f)
                for (int c = 0; c < channels_; ++c)
                    out[(done + f) * channels_ + c]
                        = sampleAt(bytes.data() + f * blockAlign_ + c * bytesPerSample_);
            done += frames;
            position_ += static_cast<int64_t>(frames);
            if (frames < step) {
                // The file shrank under us: what is there is all there is.
                frames_ = position_;
                break;
            }
        }
        return static_cast<long>(done);
    }

private:
    explicit WavDecoder(std::unique_ptr<ByteSource> source)
        : source_(std::move(source))
    {
    }

    // Walks the chunks from byte 12 and stops at the data chunk, so nothing after the samples is
    // looked at. The format chunk has to come first because the frame count depends on the frame
    // size. Returns an empty text on success, else the reason for the failure.
    std::string parse()
    {
        unsigned char head[12];
        if (!source_->readExactly(0, head, 12) || std::memcmp(head, "RIFF", 4)
            || std::memcmp(head + 8, "WAVE", 4))
            return "not a WAV file";
        bool haveFormat = false;
        uint64_t at = 12;
        const uint64_t size = source_->size();
        while (at + 8 <= size) {
            unsigned char chunk[8];
            if (!source_->readExactly(at, chunk, 8))
                return "cannot read the file";
            // Held in 64 bits, so adding a length near 4 GiB to the offset cannot wrap. Each pass
            // moves on by at least the 8 header bytes, which ends the loop even on chunks of
            // length 0.
            const uint64_t length = le32(chunk + 4);
            const uint64_t body = at + 8;
            if (!std::memcmp(chunk, "fmt ", 4)) {
                // The plain format takes 16 bytes and the extensible one 40. Anything beyond that
                // is not read, and fields the chunk lacks stay zero.
                unsigned char fmt[40] = {};
                if (length < 16 || source_->read(body, fmt, std::min<uint64_t>(length, sizeof fmt)) < 16)
                    return "short format chunk";
                format_ = le16(fmt);
                fileChannels_ = le16(fmt + 2);
                // The header can hold any 32-bit number; the cap keeps the rate from turning
                // negative as an int.
                sampleRate_ = static_cast<int>(std::min<uint32_t>(le32(fmt + 4), 1'000'000));
                bits_ = le16(fmt + 14);
                // The extensible form names its format in the first two bytes of its sub-format.
                if (format_ == 0xFFFE && length >= 40)
                    format_ = le16(fmt + 24);
                haveFormat = true;
            } else if (!std::memcmp(chunk, "data", 4)) {
                if (!haveFormat)
                    return "samples before their format";
                const bool integer
                    = format_ == 1 && (bits_ == 8 || bits_ == 16 || bits_ == 24 || bits_ == 32);
                const bool real = format_ == 3 && (bits_ == 32 || bits_ == 64);
                if (!integer && !real)
                    return "unsupported sample format";
                if (fileChannels_ < 1 || sampleRate_ < 1)
                    return "no channels or no rate";
                channels_ = std::min(fileChannels_, 2);
                bytesPerSample_ = bits_ / 8;
                // Computed from the channels and sample width instead of taken from the header.
                // The checks above leave at least one channel and one byte per sample, so the
                // divisions by blockAlign_ never meet zero.
                blockAlign_ = static_cast<size_t>(fileChannels_) * bytesPerSample_;
                dataStart_ = body;
                // A header may claim more than the source holds, so the length is cut to the bytes
                // after body. With body at 44, a claim of 4000 bytes in a 1044-byte file of 16-bit
                // stereo leaves 1000 bytes, or 250 frames.
                const uint64_t bytes = std::min<uint64_t>(length, size - std::min(size, body));
                frames_ = std::min<int64_t>(static_cast<int64_t>(bytes / blockAlign_), kMaxFrames);
                return {};
            }
            // Chunks are padded to an even size.
            at = body + length + (length & 1);
        }
        return "no samples";
    }

    // Converts one little-endian sample of the file's format. Wider integers keep their top two
    // bytes and lose the rest without rounding: the 24-bit bytes 56 34 12 give 0x1234.
    int16_t sampleAt(const unsigned char* p) const
    {
        if (format_ == 3) {
            double value;
            if (bits_ == 32) {
                float f;
                uint32_t raw = le32(p);
                std::memcpy(&f, &raw, 4);
                value = f;
            } else {
                uint64_t raw = le32(p) | uint64_t(le32(p + 4)) << 32;
                std::memcpy(&value, &raw, 8);
            }
            // Not-a-number and infinity become silence, as lround has no defined result for them.
            if (!std::isfinite(value))
                return 0;
            return clampSample(value * 32768.0);
        }
        switch (bits_) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes
            // 32512.
            return static_cast<int16_t>((p[0] - 128) << 8);
        case 16:
            return static_cast<int16_t>(le16(p));
        case 24:
            return static_cast<int16_t>(le16(p + 1));
        // 32 bits, the one integer width parse() accepts that is not handled above.
        default:
            return static_cast<int16_t>(le16(p + 2));
        }
    }

    std::unique_ptr<ByteSource> source_;
    // Once parse() has succeeded, 1 for integer samples or 3 for floating point.
    int format_ = 0;
    int bits_ = 0;
    int bytesPerSample_ = 0;
    // Bytes per frame in the file, over all its channels and not just those handed out.
    size_t blockAlign_ = 0;
    uint64_t dataStart_ = 0;
    int64_t position_ = 0;
};

// The length of the MPEG audio frame whose header is `h`, or 0 when `h` is no frame header (free
// format included, which cannot be told from noise this way).
size_t mpegFrameLength(const unsigned char* h, int* rate = nullptr)
{
    // A header begins with eleven set bits: the whole first byte and the top three of the second.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return 0;
    const int version = (h[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (h[1] >> 1) & 3; // 1: III, 2: II, 3: I
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    // Refuses the reserved values and free format. What is left stays inside the tables: layers 1
    // to 3, bitrate indexes 1 to 14 and rate indexes 0 to 2.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static const int kBitrates[2][3][15]
        = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
               {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
               {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int layerIndex = 3 - layer; // 0: I, 1: II, 2: III
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][layerIndex][bitrateIndex] * 1000;
    // MPEG 2 has half the MPEG 1 rates and MPEG 2.5 a quarter: 44100 becomes 22050 or 11025.
    const int sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    if (rate)
        *rate = sampleRate;
    if (layerIndex == 0)
        return static_cast<size_t>((12 * bitrate / sampleRate + padding) * 4);
    // A layer III frame holds half as many samples in MPEG 2 and 2.5, hence 72. The header FF FB
    // 90 00 means MPEG 1 layer III at 128 kbit/s and 44100 Hz: 144 × 128000 / 44100 gives 417
    // bytes, or 418 with padding.
    const int factor = layerIndex == 2 && !mpeg1 ? 72 : 144;
    return static_cast<size_t>(factor * bitrate / sampleRate + padding);
}

// MPEG audio starts with an ID3v2 tag or a frame, and a frame is followed by another of the same kind
// (or by the end, or by an ID3v1 tag): that tells a real file from bytes that happen to hold a sync word.
bool looksLikeMpegAudio(ByteSource& source)
{
    uint64_t at = 0;
    unsigned char head[10];
    if (source.readExactly(0, head, 10) && !std::memcmp(head, "ID3", 3)) {
        // The size is four bytes of 7 bits, highest first: 00 00 02 01 is 2 × 128 + 1 = 257. It
        // counts neither the 10-byte header nor the 10-byte footer that flag 0x10 announces.
        const uint64_t tagSize = uint64_t(head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14
            | (head[8] & 0x7F) << 7 | (head[9] & 0x7F);
        at = 10 + tagSize + ((head[5] & 0x10) ? 10 : 0);
        // Some taggers pad with zeros beyond the tag.
        unsigned char zeros[512];
        // Passes over at most 16 × 512 = 8192 zeros and leaves `at` on the first other byte. A
        // source that ends before one turns up is refused.
        for (int i = 0; i < 16; ++i) {
            const long got = source.read(at, zeros, sizeof zeros);
            if (got <= 0)
                return false;
            const auto* first = std::find_if(zeros, zeros + got, [](unsigned char b) { return b != 0; });
            at += static_cast<uint64_t>(first - zeros);
            if (first != zeros + got)
                break;
        }
    }
    unsigned char frame[4], next[4] = {};
    int rate = 0, nextRate = 0;
    if (!source.readExactly(at, frame, 4))
        return false;
    const size_t length = mpegFrameLength(frame, &rate);
    if (!length)
        return false;
    const uint64_t following = at + length;
    // A single frame ending exactly at the end is accepted; one reaching past it is not.
    if (following >= source.size())
        return following == source.size();
    // A frame and a few stray bytes is a file cut short.
    if (source.read(following, next, 4) < 4 || !std::memcmp(next, "TAG", 3))
        return true;
    // The mask 0x1E compares version and layer and ignores the lowest bit, the checksum flag. The
    // bitrate may differ, as it does between frames of a variable-bitrate file.
    return mpegFrameLength(next, &nextRate) && nextRate == rate && (next[1] & 0x1E) == (frame[1] & 0x1E);
}

// Decoders may be opened on several threads; call_once makes the later ones wait until the library
// is set up.
void initMpg123()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// libmpg123 pulls its bytes through the two callbacks, which get `this` as their handle, so the
// object must keep its address while the handle is open.
class Mp3Decoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> open(std::unique_ptr<ByteSource> source, std::string* error)
    {
        initMpg123();
        auto decoder = std::unique_ptr<Mp3Decoder>(new Mp3Decoder(std::move(source)));
        std::string why = decoder->start();
        if (!why.empty()) {
            if (error)
                *error = why;
            return nullptr;
        }
        return decoder;
    }

    ~Mp3Decoder() override
    {
        // The handle is null if start() gave up before creating it. It is closed here, before the
        // members are destroyed, so source_ still exists while the library shuts down.
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    Kind kind() const override { return Kind::Mp3; }

    bool seek(int64_t frame) override
    {
        // The library returns the frame it reached, and that becomes position_. Clearing ended_
        // lets reading resume after the end was hit.
        const off_t at
            = mpg123_seek(handle_, static_cast<off_t>(std::clamp<int64_t>(frame, 0, frames_)), SEEK_SET);
        if (at < 0)
            return false;
        position_ = at;
        ended_ = false;
        return true;
    }
    int64_t position() const override { return position_; }

    long read(int16_t* out, size_t count) override
    {
        const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels_);
        size_t done = 0;
        while (done < count && !ended_) {
            size_t bytes = 0;
            const int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + done * channels_),
                (count - done) * frameBytes, &bytes);
            // Counted before the result is examined, because the call that reports the end or a
            // new format may also deliver samples.
            done += bytes / frameBytes;
            if (result == MPG123_DONE)
                ended_ = true;
            else if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
                // Only a failure with nothing decoded gives -1. After some frames it counts as the
                // end, so those are returned and later reads give 0 until a seek.
                if (!done)
                    return -1;
                ended_ = true;
            } else if (!bytes && result == MPG123_OK) {
                // Success without any bytes would otherwise repeat forever.
                ended_ = true;
            }
        }
        position_ += static_cast<int64_t>(done);
        // Reaching the end replaces the length found at opening with the real one.
        if (ended_)
            frames_ = position_;
        return static_cast<long>(done);
    }

private:
    explicit Mp3Decoder(std::unique_ptr<ByteSource> source)
        : source_(std::move(source))
    {
    }

    // ByteSource::read already answers as the library expects, with 0 at the end and -1 on an
    // error, so its result passes through unchanged.
    static mpg123_ssize_t readCallback(void* self, void* out, size_t count)
    {
        auto* decoder = static_cast<Mp3Decoder*>(self);
        const long got = decoder->source_->read(decoder->cursor_, out, count);
        if (got > 0)
            decoder->cursor_ += static_cast<uint64_t>(got);
        return got;
    }
    // Behaves like lseek: the new offset, or -1 for an unknown origin or a target before the
    // start. A target past the end is accepted, and the next read there returns 0.
    static off_t seekCallback(void* self, off_t offset, int whence)
    {
        auto* decoder = static_cast<Mp3Decoder*>(self);
        const auto size = static_cast<int64_t>(decoder->source_->size());
        int64_t base = whence == SEEK_SET ? 0
            : whence == SEEK_CUR          ? static_cast<int64_t>(decoder->cursor_)
                                          : size;
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
            return -1;
        const int64_t target = base + offset;
        if (target < 0)
            return -1;
        decoder->cursor_ = static_cast<uint64_t>(target);
        return static_cast<off_t>(target);
    }

    // The order matters. The data is checked first because the library searches ahead for a frame
    // and could find one by chance in other bytes. The reader must be replaced before the handle
    // is opened, and the format is known only after mpg123_getformat has parsed a frame.
    std::string start()
    {
        if (!looksLikeMpegAudio(*source_))
            return "not an audio file";
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_)
            return "no MP3 decoder";
        // No messages on stderr, no decoding of joined streams whose format changes, and the
        // encoder's silence at both ends trimmed where the file records it.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN | MPG123_GAPLESS, 0);
        if (mpg123_replace_reader_handle(handle_, &readCallback, &seekCallback, nullptr) != MPG123_OK
            || mpg123_open_handle(handle_, this) != MPG123_OK)
            return "cannot read the MP3 stream";
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate < 1 || channels < 1)
            return "no MP3 frame";
        // Every frame comes out as 16-bit samples in the first frame's rate and channels.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16)
            != MPG123_OK)
            return "unsupported MP3 format";
        sampleRate_ = static_cast<int>(rate);
        fileChannels_ = channels_ = channels == 1 ? 1 : 2;
        // A negative answer is the library's error code and becomes 0. read() does not stop at
        // this length; it runs until the library reports the end.
        const off_t length = mpg123_length(handle_);
        frames_ = std::clamp<int64_t>(length, 0, kMaxFrames);
        return {};
    }

    std::unique_ptr<ByteSource> source_;
    // The byte in source_ where the library reads next; position_ counts decoded frames instead,
    // and the library may read ahead of them.
    uint64_t cursor_ = 0;
    mpg123_handle* handle_ = nullptr;
    int64_t position_ = 0;
    bool ended_ = false;
};

std::unique_ptr<AudioDecoder> openSource(std::unique_ptr<ByteSource> source, std::string* error)
{
    unsigned char head[12] = {};
    if (source->size() == 0) {
        if (error)
            *error = "empty file";
        return nullptr;
    }
    // The buffer starts zeroed, so a source shorter than 12 bytes matches no WAV header and goes
    // on to the MP3 check.
    source->read(0, head, sizeof head);
    if (!std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4))
        return WavDecoder::open(std::move(source), error);
    return Mp3Decoder::open(std::move(source), error);
}

} // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path, std::string* error)
{
    auto source = FileSource::open(path, error);
    return source ? openSource(std::move(source), error) : nullptr;
}

// The bytes move into the source the decoder owns, so the caller need not keep them.
std::unique_ptr<AudioDecoder> AudioDecoder::openBytes(std::string bytes, std::string* error)
{
    return openSource(std::make_unique<MemorySource>(std::move(bytes)), error);
}

} // namespace media
