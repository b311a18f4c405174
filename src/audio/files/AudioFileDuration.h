#pragma once

#include <string>

namespace audio {

// The length in seconds of the sound file at `path`, as the player that plays it reads it; 0 when it
// holds no sound the player knows or cannot be read. Safe on any thread; keep it off the main loop.
double audioFileDuration(const std::string& path);

} // namespace audio
