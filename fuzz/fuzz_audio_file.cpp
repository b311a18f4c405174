// Any bytes as a sound file the player opens (as a file, whatever its name): refused, or a player of
// a finite, non-negative duration; the decoder then reads a bounded stretch of it, from the start and
// from a seek, without reading more frames than asked.
#include "FuzzHome.h"

#include "media/AudioDecoder.h"
#include "media/AudioPlayer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz_audio_file {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::privateHome() + "/clip";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    if (auto player = media::AudioPlayer::make(path)) {
        const double duration = player->duration();
        if (!std::isfinite(duration) || duration < 0 || player->numberOfChannels() < 1)
            std::abort();
    }

    auto decoder = media::AudioDecoder::openBytes(bytes);
    if (!decoder)
        return 0;
    if (decoder->sampleRate() < 1 || decoder->channels() < 1 || decoder->channels() > 2
        || decoder->frames() < 0)
        std::abort();
    constexpr size_t kFrames = 4096;
    std::vector<int16_t> samples(kFrames * 2);
    for (int round = 0; round < 2; ++round) {
        for (int piece = 0; piece < 8; ++piece) {
            const long read = decoder->read(samples.data(), kFrames);
            if (read < -1 || read > static_cast<long>(kFrames))
                std::abort();
            if (read < static_cast<long>(kFrames))
                break;
        }
        if (!decoder->seek(decoder->frames() / 2))
            break;
    }
    return 0;
}

} // namespace fuzz_audio_file
