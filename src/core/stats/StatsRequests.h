#pragma once

#include "net/HttpClient.h"

#include <functional>
#include <string>

// The statistics service's one request: a record posted as a form.
namespace statsrequests {

// Posts `data` (a record's JSON text) under "data" to `path` of `baseUrl`. `done` hears whether a
// reply came (a failed transfer is not answered) and whether it says the record was taken.
net::HttpTask postRecord(const std::string& baseUrl, const std::string& path, const std::string& data,
    std::function<void(bool answered, bool taken)> done);

} // namespace statsrequests
