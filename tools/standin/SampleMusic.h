#pragma once

#include "standin/StandinServer.h"

#include <optional>
#include <string>

namespace standin {

// "sns/get_audio_k" with "k" "mp3": the sample's short recording (audio/sample.mp3 of the sample
// folder) for any whole-number "id"; nullopt for another route or kind of audio.
std::optional<Reply> musicAnswer(const Request& request, const std::string& folder);

} // namespace standin
