#pragma once

#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"

#include <optional>

namespace standin {

// "pindao/get_tj_drunmel_pd": the channels the community recommends for a new post, the six with the
// most fans, most first. Nullopt for another route.
std::optional<Reply> channelChooserAnswer(const Request& request, const SampleChannels& channels);

} // namespace standin
