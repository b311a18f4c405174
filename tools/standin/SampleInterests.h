#pragma once

#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"

#include <optional>

namespace standin {

// "pindao/get_interest_kind": the channels offered to a new member, the sample's ones with the most
// members first ("kind_id", "bbs_kind", "img_id", "desc"), the first three marked "tj_kind", and a
// "size" (how many to show) below the number offered. Without "app_kind" it refuses. Nullopt for
// another route.
std::optional<Reply> interestAnswer(const Request& request, const SampleChannels& channels);

} // namespace standin
