#pragma once

#include "standin/StandinServer.h"

#include <httplib.h>

#include <functional>
#include <mutex>
#include <set>

namespace standin {

// httplib's server with connection handling of our own:
// - one request per connection ("Connection: close"), so a client never retries a dropped reply on a
//   reused connection and nothing idles on a worker thread;
// - the request body kept raw (httplib would reorder form fields and refuse long form bodies), with no
//   compression and no automatic ranges, so replies go out byte for byte as scripted;
// - a reply may close the connection without answering;
// - shutdown() ends open connections at once instead of waiting for their time-outs.
class Listener final : public httplib::Server {
public:
    // Fills `response` for `request`; returns false to close the connection without answering.
    using Respond = std::function<bool(Request& request, httplib::Response& response)>;

    explicit Listener(Respond respond);
    // Binds host:port (0: any free port); the bound port, or -1.
    int bind(const std::string& host, int port);
    // Stops accepting and ends every open connection; listen_after_bind() then returns.
    void shutdown();
    // On the thread answering a request: waits up to `ms` for the client to close that request's
    // connection; true once it has.
    static bool clientClosed(int ms);

private:
    bool process_and_close_socket(socket_t sock) override;
    void dispatch(const httplib::Request& request, httplib::Response& response);

    Respond respond_;
    std::mutex mutex_;
    std::set<socket_t> open_;
    bool closing_ = false;
};

} // namespace standin
