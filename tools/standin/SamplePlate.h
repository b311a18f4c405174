#pragma once

#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"

#include <functional>
#include <optional>
#include <string>

namespace standin {

// "pindao/user_pindaolist2": today's counts of the channels the member follows ("uid", which must be
// the session's member), one entry per followed channel as its record stands now ("kind_id",
// "post_num", "cur_post_num", "user_num"). The first followed channel also gets an older entry
// ahead of its own, as the service sends one now and then: the later entry is the one that counts.
std::optional<Reply> followedCountsAnswer(const Request& request, const SampleChannels& channels,
    const std::function<std::string(const Request&)>& sessionUser);

} // namespace standin
