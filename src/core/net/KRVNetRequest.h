#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"
#include "net/HttpResponse.h"

#include <functional>
#include <string>

// Form POSTs to any base plus a path: the wallet, SMS-code and push-token services, the statistics
// reports, full action addresses of the API, and every request with an encrypted field. The names say
// JSON because the reply is JSON; the body is always a form. No session check happens here. The
// returned task goes into the screen's request scope, as with NetRequest.
class KRVNetRequest {
public:
    using Success = std::function<void(const base::Json& reply)>;
    using Fail = std::function<void(const net::HttpError& error)>;

    static constexpr double kTimeout = 60;

    // POST to base + path ("%@%@") with the common POST parameters, the caller's winning.
    static net::HttpTask postJSONWithBaseUrl(const std::string& baseUrl, const std::string& urlStr,
        const base::Json& parameters, Success success, Fail fail);
    // The common POST parameters merged with the caller's.
    static base::Json commonParameters(const base::Json& parameters);

    // A request object that sends `prepareDict` in place of the common parameters.
    KRVNetRequest(std::string baseUrl, base::Json prepareDict);
    // POST to baseUrl + path with prepareDict and the caller's parameters (the caller's winning).
    net::HttpTask postJSONWithUrlStr(
        const std::string& urlStr, const base::Json& parameters, Success success, Fail fail) const;

    const std::string& baseUrl() const { return baseUrl_; }
    const base::Json& prepareDict() const { return prepareDict_; }

private:
    std::string baseUrl_;
    base::Json prepareDict_;
};
