#pragma once

#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"

#include <optional>

namespace standin {

// "lbbs/bbs_kinds_query2": the sample's channels whose name or description holds "key" (letters
// matched without case; the empty key matches every channel), in file order, paged by "begin" and
// "plen" (10 when missing, at most 50). Each result is the channel's record ("kind", "id", "img_id",
// "desc" and the rest). Past the last result the list is empty.
std::optional<Reply> channelSearchAnswer(const Request& request, const SampleChannels& channels);

} // namespace standin
