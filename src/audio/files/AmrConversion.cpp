#include "audio/public/AmrConversion.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <bit>
#include <cstring>

namespace {

constexpr int kFrameSamples = 160;
constexpr int kFrameBytes = kFrameSamples * 2;
constexpr char kAmrMagic[] = "#!AMR\n";
constexpr int kWavHeaderBytes = 48;
// The sizes at offsets 4 and 44 are 32-bit: decoding stops at the last frame they can count.
constexpr int kMostWavFrames = static_cast<int>((0xFFFFFFFFu - (kWavHeaderBytes - 8)) / kFrameBytes);
// The decoder's samples go to the file as they lie in memory.
static_assert(std::endian::native == std::endian::little);

// Frame lengths in bytes, header byte included, of the speech modes 0 to 7 (MR475 to MR122): one
// header byte and the mode's bits per 20 ms in whole bytes. Modes 8 to 15 carry no speech.
constexpr int kAmrFrameLength[8] = {13, 14, 16, 18, 20, 21, 27, 32};

int amrFrameLength(unsigned char headerByte)
{
    const int mode = (headerByte >> 3) & 15;
    return mode < 8 ? kAmrFrameLength[mode] : 0;
}

void put16(unsigned char* at, uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, uint32_t value)
{
    put16(at, static_cast<uint16_t>(value));
    put16(at + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t littleEndian32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Skips `size` bytes; a size past the end leaves the stream at the end (the next read fails).
bool skipChunkBody(std::FILE* file, uint32_t size)
{
    return fseeko(file, static_cast<off_t>(size), SEEK_CUR) == 0;
}

} // namespace

bool SeekToWavSamples(std::FILE* file)
{
    unsigned char header[8];
    if (!skipChunkBody(file, 12))
        return false;
    // The first chunk is the format chunk, whatever its id.
    if (std::fread(header, 1, 8, file) != 8 || !skipChunkBody(file, littleEndian32(header + 4)))
        return false;
    // Each step moves forward by at least the 8-byte header, so a file of any sizes ends the walk.
    for (;;) {
        if (std::fread(header, 1, 8, file) != 8)
            return false;
        if (std::memcmp(header, "data", 4) == 0)
            return true;
        if (!skipChunkBody(file, littleEndian32(header + 4)))
            return false;
    }
}

int ReadSpeechFrame(int16_t samples[160], std::FILE* file, int channels, int bitsPerSample)
{
    unsigned char raw[kFrameSamples * 2 * 2];
    const bool wide = bitsPerSample == 16;
    if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16))
        return 0;
    const size_t items = size_t(kFrameSamples) * channels;
    const size_t itemSize = wide ? 2 : 1;
    const size_t read = std::fread(raw, itemSize, items, file);
    if (read != items)
        return 0;
    for (int i = 0; i < kFrameSamples; ++i) {
        if (wide) {
            const unsigned char* left = raw + size_t(i) * channels * 2;
            const int16_t l = static_cast<int16_t>(left[0] | left[1] << 8);
            if (channels == 1) {
                samples[i] = l;
            } else {
                const int16_t r = static_cast<int16_t>(left[2] | left[3] << 8);
                samples[i] = static_cast<int16_t>((int(l) + int(r)) >> 1);
            }
        } else {
            // 8-bit PCM keeps its offset of 128; the right channel is not used.
            samples[i] = static_cast<int16_t>(raw[size_t(i) * channels] << 7);
        }
    }
    return static_cast<int>(read);
}

int ConvertWavToAmrFile(const char* wavPath, const char* amrPath, int channels, int bitsPerSample)
{
    std::FILE* wav = std::fopen(wavPath, "rb");
    if (!wav)
        return 0;
    std::FILE* amr = std::fopen(amrPath, "wb");
    if (!amr) {
        std::fclose(wav);
        return 0;
    }
    std::fwrite(kAmrMagic, 1, 6, amr);
    int frames = 0;
    if (SeekToWavSamples(wav)) {
        void* encoder = Encoder_Interface_init(0);
        int16_t samples[kFrameSamples];
        unsigned char out[32];
        while (ReadSpeechFrame(samples, wav, channels, bitsPerSample) > 0) {
            const int bytes = Encoder_Interface_Encode(encoder, MR122, samples, out, 0);
            if (bytes > 0)
                std::fwrite(out, 1, static_cast<size_t>(bytes), amr);
            ++frames;
        }
        Encoder_Interface_exit(encoder);
    }
    std::fclose(amr);
    std::fclose(wav);
    return frames;
}

bool WriteWavHeader(std::FILE* file, int frames)
{
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * kFrameBytes;
    unsigned char header[kWavHeaderBytes] = {};
    std::memcpy(header, "RIFF", 4);
    put32(header + 4, dataBytes + kWavHeaderBytes - 8);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    // A 20-byte format chunk: the 18-byte record (no extension) and two zero bytes.
    put32(header + 16, 20);
    put16(header + 20, 1);
    put16(header + 22, 1);
    put32(header + 24, 8000);
    put32(header + 28, 16000);
    put16(header + 32, 2);
    put16(header + 34, 16);
    std::memcpy(header + 40, "data", 4);
    put32(header + 44, dataBytes);
    return std::fwrite(header, 1, sizeof header, file) == sizeof header;
}

int ReadLeadingAmrFrame(
    std::FILE* file, unsigned char frame[kLongestAmrFrame], int& length, unsigned char& headerByte)
{
    const int first = std::getc(file);
    if (first == EOF)
        return 0;
    headerByte = static_cast<unsigned char>(first);
    length = amrFrameLength(headerByte);
    if (length == 0)
        return 0;
    frame[0] = headerByte;
    const size_t rest = static_cast<size_t>(length - 1);
    return std::fread(frame + 1, 1, rest, file) == rest ? 1 : 0;
}

int ReadMatchingAmrFrame(
    std::FILE* file, unsigned char frame[kLongestAmrFrame], int length, unsigned char headerByte)
{
    if (length < 1 || length > kLongestAmrFrame)
        return 0;
    for (int byte = std::getc(file); byte != headerByte; byte = std::getc(file))
        if (byte == EOF)
            return 0;
    frame[0] = headerByte;
    const size_t rest = static_cast<size_t>(length - 1);
    return std::fread(frame + 1, 1, rest, file) == rest ? 1 : 0;
}

int ConvertAmrToWavFile(const char* amrPath, const char* wavPath)
{
    std::FILE* amr = std::fopen(amrPath, "rb");
    if (!amr)
        return 0;
    char magic[6];
    if (std::fread(magic, 1, 6, amr) != 6 || std::memcmp(magic, kAmrMagic, 6) != 0) {
        std::fclose(amr);
        return 0;
    }
    std::FILE* wav = std::fopen(wavPath, "wb");
    if (!wav) {
        std::fclose(amr);
        return 0;
    }
    // A minute of clip is close to a megabyte of samples: written in large steps, not in pages.
    char wavBuffer[64 * 1024];
    std::setvbuf(wav, wavBuffer, _IOFBF, sizeof wavBuffer);
    int frames = 0;
    if (WriteWavHeader(wav, 0)) {
        void* decoder = Decoder_Interface_init();
        unsigned char frame[kLongestAmrFrame] = {};
        int16_t samples[kFrameSamples] = {};
        int length = 0;
        unsigned char headerByte = 0;
        bool whole = ReadLeadingAmrFrame(amr, frame, length, headerByte) == 1;
        while (whole && frames < kMostWavFrames) {
            Decoder_Interface_Decode(decoder, frame, samples, 0);
            // A sample frame the disk did not take is not counted, so the header stays true.
            if (std::fwrite(samples, sizeof samples, 1, wav) != 1)
                break;
            ++frames;
            // Nothing of the last frame leaks into the next.
            std::memset(frame, 0, sizeof frame);
            std::memset(samples, 0, sizeof samples);
            whole = ReadMatchingAmrFrame(amr, frame, length, headerByte) == 1;
        }
        Decoder_Interface_exit(decoder);
    }
    std::fclose(amr);
    // The header written first counted no frame; now it counts them all. Samples the disk refused on
    // the way out leave nothing to count.
    const bool kept
        = std::fflush(wav) == 0 && std::fseek(wav, 0, SEEK_SET) == 0 && WriteWavHeader(wav, frames);
    return std::fclose(wav) == 0 && kept ? frames : 0;
}
