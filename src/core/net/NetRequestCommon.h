#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"

#include <functional>
#include <string>

// What the GET layer (NetRequest) and the POST layer (KRVNetRequest) both do with a request: its
// parameters, the session fields, and the reply sorted into success or failure.
namespace NetRequestCommon {

using Success = std::function<void(const base::Json& reply)>;
using Failure = std::function<void(const net::HttpError& error)>;

// The dictionary's keys with their "%@" texts, in order.
net::HttpParams toParams(const base::Json& dictionary);
// The caller's keys win; anything but a dictionary adds nothing.
void merge(base::Json& into, const base::Json& parameters);

// The session as every request sends it: "" for no session id, "0" for no member or device id (as
// BrintUtil::getUdidStr).
struct SessionFields {
    std::string sessionId;
    std::string udid;
};
SessionFields sessionFields();

// Whether the service did what was asked: its "ret" is 1 or more.
bool succeeded(const base::Json& reply);

// Sends with the client's JSON reply handling: a parsed reply goes to `success` (after `check`, when
// given), anything else to `failure` (a reply that is not JSON as NotJson). Returns the request.
net::HttpTask send(net::HttpRequest request, Success success, Failure failure,
    std::function<void(const base::Json& reply)> check = nullptr);

} // namespace NetRequestCommon
