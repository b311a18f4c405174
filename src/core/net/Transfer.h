#pragma once

#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"

// What goes out that is no call of the community's API — a file fetched or uploaded, the map and
// statistics services, the App Store's receipt check, a web page's own request — leaves here, as it
// stands, by the one HTTP client. Calls of the API are action values (ActionRequest) or pages of the
// one loader; nothing above this folder talks to the HTTP client itself.
namespace transfer {

// Sends `request`; `completion` gets the response, failed or not, on the main loop. The caller keeps
// the task.
net::HttpTask send(net::HttpRequest request, net::HttpClient::Completion completion);

} // namespace transfer
