/*
 * Forwards a request to the shared HTTP client without changing it.
 */
#include "core/net/Transfer.h"

namespace transfer {

net::HttpTask send(net::HttpRequest request, net::HttpClient::Completion completion)
{
    return net::HttpClient::shared().send(std::move(request), std::move(completion));
}

} // namespace transfer
