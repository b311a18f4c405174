#include "audio/files/AudioFileDuration.h"

#include "media/AudioPlayer.h"

namespace audio {

double audioFileDuration(const std::string& path)
{
    // The player that will play the file says how long it is: one reader of sound files.
    const auto player = media::AudioPlayer::make(path);
    return player ? player->duration() : 0;
}

} // namespace audio
