#include "audio/public/Mp3Encoding.h"

#include <lame/lame.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kFramesPerRead = 8192;
// LAME's own bound for one call: 1.25 × samples + 7200. A smaller buffer makes a loud stretch fail.
constexpr std::size_t kMp3BufferBytes = kFramesPerRead * 5 / 4 + 7200;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct LameCloser {
    void operator()(lame_global_flags* lame) const { lame_close(lame); }
};

} // namespace

bool EncodeRecordingToMp3(const std::string& recordingPath, const std::string& mp3Path, int sampleRate)
{
    File pcm(std::fopen(recordingPath.c_str(), "rb"));
    if (!pcm || std::fseek(pcm.get(), static_cast<long>(kRecordingHeaderBytes), SEEK_SET) != 0)
        return false;
    File mp3(std::fopen(mp3Path.c_str(), "wb"));
    if (!mp3)
        return false;
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame)
        return false;
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_VBR(lame.get(), vbr_default);
    if (lame_init_params(lame.get()) < 0)
        return false;

    std::vector<int16_t> samples(kFramesPerRead * 2);
    std::vector<unsigned char> out(kMp3BufferBytes);
    for (;;) {
        const std::size_t frames = std::fread(samples.data(), 4, kFramesPerRead, pcm.get());
        const int bytes = frames > 0
            ? lame_encode_buffer_interleaved(lame.get(), samples.data(), static_cast<int>(frames), out.data(),
                  static_cast<int>(out.size()))
            : lame_encode_flush(lame.get(), out.data(), static_cast<int>(out.size()));
        // A negative count is an error code, never a length to write.
        if (bytes < 0)
            return false;
        if (bytes > 0 && std::fwrite(out.data(), 1, static_cast<std::size_t>(bytes), mp3.get()) != static_cast<std::size_t>(bytes))
            return false;
        if (frames == 0)
            break;
    }
    // LAME keeps the first frame free for its VBR tag: the frame count and the encoder's delay and
    // padding, from which players take the length and trim the stream to the samples encoded.
    const std::size_t tagBytes = lame_get_lametag_frame(lame.get(), out.data(), out.size());
    if (tagBytes > 0 && tagBytes <= out.size()
        && (std::fseek(mp3.get(), 0, SEEK_SET) != 0
            || std::fwrite(out.data(), 1, tagBytes, mp3.get()) != tagBytes))
        return false;
    return std::fflush(mp3.get()) == 0;
}
