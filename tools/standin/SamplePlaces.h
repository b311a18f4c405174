#pragma once

#include "standin/StandinServer.h"

#include <optional>
#include <string>

namespace standin {

// The map service's place search "/map/place/v2/search": sixty places of the sample's part of
// Beijing, nearest first around the request's "location" ("<lat>,<lng>"; the sample's centre from
// places.json when it carries none), twenty a page for "page_num" 1 to 3, each with "name",
// "address", "location" {"lat", "lng"}, "area" and "uid"; any other page answers an empty "results".
// Every answer says "message" "ok". Nullopt for another path.
std::optional<Reply> placeSearchAnswer(const Request& request, const std::string& folder);

} // namespace standin
