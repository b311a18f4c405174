#pragma once

#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"

#include <optional>

namespace standin {

// The channel search "lbbs/kind_search": the sample's channels whose name holds "title" (exactly),
// in file order, as "kind_list" records ("kind_id", "bbs_kind", "img_id", "desc" and the counts),
// paged by "begin" and "plen". An empty title finds nothing.
std::optional<Reply> kindSearchAnswer(const Request& request, const SampleChannels& channels);

} // namespace standin
