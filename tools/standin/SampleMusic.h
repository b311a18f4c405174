#pragma once

#include "standin/StandinServer.h"

#include <optional>
#include <string>

namespace standin {

// "sns/get_audio_k" with "k" "mp3": the track "audio/music-<id>.mp3" of the sample folder when there
// is one (the music channel's), else the sample's short recording (audio/sample.mp3) for any
// whole-number "id"; nullopt for another route or kind of audio.
std::optional<Reply> musicAnswer(const Request& request, const std::string& folder);

} // namespace standin
