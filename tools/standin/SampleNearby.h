#pragma once

#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"

#include <optional>
#include <string>

namespace standin {

// The community's channel lists, paged by "begin" and "plen" (20 when absent):
//   "lbbs/bbs_kind_nearby2"  the channels that have a place, nearest first, each with its "distance" in
//                            whole metres from the request's "gps_lat"/"gps_lng" (from the sample's
//                            centre when the request carries no position) and its "addr"
//   "lbbs/bbs_kinds_new2"    every channel the client can open, newest first
// Places come from the channel records ("gps_lat", "gps_lng", "addr") and from places.json of the
// sample folder: {"centre": {"gps_lat", "gps_lng"}, "places": [{"id", "addr", "gps_lat", "gps_lng"}]}.
// A begin past the end answers an empty list. nullopt for another route.
std::optional<Reply> nearbyChannelsAnswer(
    const Request& request, const SampleChannels& channels, const std::string& folder);

} // namespace standin
