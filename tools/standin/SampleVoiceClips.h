#pragma once

#include "standin/StandinServer.h"

#include <optional>
#include <string>

namespace standin {

// "sns/get_audio_k" with "k" "amr": the voice clips of the sample's voice tags, audio/clips/<id>.amr of
// the sample folder (made by scripts/make-sample-clips); an id with audio/clips/<id>.html gets that
// page instead, as a misconfigured server would answer. nullopt for other ids, routes and kinds.
std::optional<Reply> voiceClipAnswer(const Request& request, const std::string& folder);

} // namespace standin
