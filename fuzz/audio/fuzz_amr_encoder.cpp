// Any bytes as the WAV file a voice clip is encoded from, in each of the four sample formats: the
// chunk walk ends, and the AMR file holds the magic and one 32-byte frame per frame counted. The
// recorder's own WAV reader takes the same bytes.
#include "audio/public/AmrConversion.h"

#include "FuzzHome.h"

#include "media/AudioRecorder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_amr_encoder {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = fuzz::privateHome();
    if (size < 1)
        return 0;
    const std::string wav = folder + "/in.wav", amr = folder + "/out.amr";
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::FILE* file = std::fopen(wav.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    const int channels = data[0] & 1 ? 2 : 1;
    const int bits = data[0] & 2 ? 8 : 16;
    const int frames = ConvertWavToAmrFile(wav.c_str(), amr.c_str(), channels, bits);
    std::error_code error;
    const auto written = std::filesystem::file_size(amr, error);
    if (error || frames < 0 || written != 6 + 32 * static_cast<uintmax_t>(frames))
        std::abort();

    if (auto samples = media::readWavSamples(bytes))
        if (samples->sampleRate < 1 || samples->mono.size() > bytes.size())
            std::abort();
    return 0;
}

} // namespace fuzz_amr_encoder
