#include "audio/AmrConversion.h"

#include <opencore-amrnb/interf_enc.h>

#include <cstring>

namespace {

constexpr int kFrameSamples = 160;
constexpr char kAmrMagic[] = "#!AMR\n";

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
