#pragma once

#include <string>

namespace audio {

// The length in seconds of the MP3 file at `path`, as a player reads it before playing (every frame
// scanned, so a file without a length tag gets its true length); 0 when it holds no MP3 audio or
// cannot be read. Safe on any thread; it reads the whole file, so keep it off the main loop.
double audioFileDuration(const std::string& path);

} // namespace audio
