/*
 * Opens an MP3 with mpg123, scans all its frames and divides the sample count by the sample rate.
 * Every failure on the way gives 0.
 */
#include "audio/AudioFileDuration.h"

#include <mpg123.h>

#include <memory>

namespace audio {

namespace {

struct HandleCloser {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

} // namespace

double audioFileDuration(const std::string& path)
{
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, nullptr));
    if (!handle)
        return 0;
    // Nothing of a damaged file reaches the console.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK
        || mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0
        || mpg123_scan(handle.get()) != MPG123_OK)
        return 0;
    // The length counts samples per channel, so stereo is not halved: 88,200 at 44,100 Hz gives
    // 2.0. An error code is negative and falls to 0.
    const off_t samples = mpg123_length(handle.get());
    return samples > 0 ? static_cast<double>(samples) / static_cast<double>(rate) : 0;
}

} // namespace audio
