#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"
#include "net/HttpResponse.h"

#include <functional>
#include <string>

// The GET layer of the community's API: every call goes to the API base with the common parameters
// and its "action"; every parsed reply is checked for an expired session, which is healed in the
// background by renewing the session or registering the device. Also registers the device, renews
// its session, and asks the map service's reverse geocoder. Blocks run on the main loop. A screen
// keeps the returned task in its request scope (requestScope().add(...)), so its completion runs
// only while the screen lives.
class NetRequest {
public:
    using Success = std::function<void(const base::Json& reply)>;
    using Failure = std::function<void(const net::HttpError& error)>;
    // The reply, or on a transport failure the failure's user info (which has no "ret" and holds
    // "NSUnderlyingError").
    using PassBlock = std::function<void(const base::Json& replyOrUserInfo)>;
    using Completion = std::function<void(bool success)>;

    static constexpr double kTimeout = 45;

    // GET `action` with `parameters` (a dictionary or null); the caller's keys win over the common
    // ones. `success` gets every parsed reply, whatever its "ret"; `failure` every transport failure.
    static net::HttpTask urlStr(
        const std::string& action, const base::Json& parameters, Success success, Failure failure);
    // The same with one block.
    net::HttpTask urlStr(const std::string& action, const base::Json& parameters, PassBlock passBlock);

    // Makes sure the device has an identity and a session; the block (may be empty) says whether it
    // has. Sends nothing when both are stored.
    static void requestUdidInfoCompletion(Completion completion);
    static void requestUdidInfo();
    // Renews the session of the stored identity.
    static void requestUdidSessionCompletion(Completion completion);
    static void requestUdidSession();

    // Reverse geocoding through the map service; the block runs only for a reply whose "status" is
    // "OK".
    // kept-uncalled: the request layer's geocoding; the location manager asks the map service itself
    static net::HttpTask requestAddrWithLat(float latitude, float longitude, PassBlock passBlock);
    // A place search on the map service: a GET of `path` with `query`'s values as texts; `done` gets
    // the response, parsed or failed, as it stands.
    static net::HttpTask requestPlaces(
        const std::string& path, const base::Json& query, std::function<void(const net::HttpResponse&)> done);

    // The common parameters of a GET of `action`, merged with the caller's.
    static base::Json commonParameters(const std::string& action, const base::Json& parameters);
    // The device identifier sent at registration: MD5 of the hardware address, or a random
    // identifier made once and kept in the home folder when there is none.
    static std::string deviceIdentifier();

    // Tests: the GET time-out in seconds (0 restores kTimeout).
    static void setTimeoutForTesting(double seconds);
};
