// Any bytes as a downloaded voice clip: the decoder ends, and the WAV file it leaves holds its 48-byte
// header and one 320-byte frame per frame counted, with the sizes at offsets 4 and 44 telling the
// same length. Bytes without the magic leave no file.
#include "audio/public/AmrConversion.h"

#include "FuzzHome.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fuzz_amr_to_wav {

namespace {

uint32_t littleEndian32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = fuzz::privateHome();
    const std::string amr = folder + "/in.amr", wav = folder + "/out.wav";
    std::FILE* file = std::fopen(amr.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::filesystem::remove(wav);

    const int frames = ConvertAmrToWavFile(amr.c_str(), wav.c_str());
    const bool magic = size >= 6 && std::memcmp(data, "#!AMR\n", 6) == 0;
    std::error_code error;
    const bool exists = std::filesystem::exists(wav, error);
    if (frames < 0 || exists != magic || (!magic && frames != 0))
        std::abort();
    if (!magic)
        return 0;
    // Each frame takes at least its header byte and 12 more from the clip.
    if (static_cast<size_t>(frames) * 13 > size - 6)
        std::abort();
    unsigned char header[48];
    file = std::fopen(wav.c_str(), "rb");
    if (!file)
        std::abort();
    const size_t read = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    const auto length = std::filesystem::file_size(wav, error);
    const uint64_t expected = 48 + 320 * static_cast<uint64_t>(frames);
    if (error || read != sizeof header || length != expected || littleEndian32(header + 4) != expected - 8
        || littleEndian32(header + 44) != expected - 48)
        std::abort();
    return 0;
}

} // namespace fuzz_amr_to_wav
