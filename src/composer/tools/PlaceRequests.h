#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"
#include "net/HttpResponse.h"

#include <functional>

// The place picker's search on the map service, and how its answers read.
namespace placerequests {

// One answer of the place search as the loader takes a page: its places (records with a non-empty text
// name), or the text that tells why there are none (the transport's own, or a time-out for any reply the
// service did not mean as a list).
base::Json pageOf(const net::HttpResponse& response);

// Asks the map service's place search (`path`) with `query`; `answer` gets the page as pageOf reads it.
net::HttpTask search(
    const char* path, const base::Json& query, std::function<void(const base::Json& page)> answer);

} // namespace placerequests
