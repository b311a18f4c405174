/*
 * Posts one record and folds the two possible ends of the request into a single callback with two
 * flags.
 */
#include "core/stats/StatsRequests.h"

#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequestCommon.h"

#include <memory>
#include <utility>

namespace statsrequests {

net::HttpTask postRecord(const std::string& baseUrl, const std::string& path, const std::string& data,
    std::function<void(bool answered, bool taken)> done)
{
    // Both reply blocks need the callback, so they share one copy. It is called without a test, so
    // it must be set.
    auto shared = std::make_shared<std::function<void(bool, bool)>>(std::move(done));
    return KRVNetRequest::postJSONWithBaseUrl(
        baseUrl, path, {{"data", data}},
        [shared](const base::Json& reply) { (*shared)(true, NetRequestCommon::succeeded(reply)); },
        [shared](const net::HttpError&) { (*shared)(false, false); });
}

} // namespace statsrequests
