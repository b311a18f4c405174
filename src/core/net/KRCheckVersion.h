#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"

#include <functional>
#include <optional>

// The App Store's record of this application: a form POST of "id" = the bundle's `app_id` to the
// lookup ("/lookup" of the "appstore_host" service), whose reply counts only as "text/javascript".
class KRCheckVersion {
public:
    // The parsed reply dictionary, or null when the lookup failed.
    using PassBlock = std::function<void(const base::Json& reply)>;

    static constexpr double kTimeout = 60;
    static constexpr const char* kContentType = "text/javascript";

    // Calls `passBlock` once on the main loop. Without an `app_id` nothing is sent and the block is
    // never called, so a caller must not wait for it; then no task is returned either.
    static std::optional<net::HttpTask> netRequestAppstoreVersionPassBlock(PassBlock passBlock);

    // The request for `appId`.
    static net::HttpRequest lookupRequest(const std::string& appId);
    // What the block gets for a delivered reply: its dictionary, or null for a failure or a reply
    // that is not a dictionary.
    static base::Json replyDictionary(const net::HttpResponse& response);
};
