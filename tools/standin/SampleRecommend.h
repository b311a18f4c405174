#pragma once

#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"

#include <optional>

namespace standin {

// "pindao/krv_app_tjpd": the channels the community recommends, the most followed first (channels of a
// kind the client cannot open are left out), paged by "begin" and "plen" (15 unless given, at most
// 100); a begin past the end answers "not_have" 1. Nullopt for another route.
std::optional<Reply> recommendedChannelsAnswer(const Request& request, const SampleChannels& channels);

} // namespace standin
