#pragma once

#include "net/HttpRequest.h"
#include "net/HttpResponse.h"

#include "base/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace net {

namespace detail {
class HttpClientCore;
}

// A handle on one request. Copies refer to the same request; dropping every handle does not stop it.
// Call on the main thread.
class HttpTask {
public:
    HttpTask() = default;

    uint64_t id() const { return id_; }
    // Stops the request; nothing of it is delivered afterwards. A download removes its file.
    void cancel() const;
    // Downloads: stops the transfer and keeps the partial file. False when the request is not a
    // running download.
    bool pause() const;
    // Continues a paused download with a Range request, appending to the partial file.
    bool resume() const;
    bool isPaused() const;
    // Whether the completion is still to come.
    bool isActive() const;
    // Downloads: the file the body goes to (after picking a free name when asked).
    std::string downloadPath() const;
    // Asked before each progress report and the completion: null drops the delivery (the owner of
    // the callbacks is going); anything else is held while they run (the owner stays alive).
    using Keeper = std::function<std::shared_ptr<const void>()>;
    void setKeeper(Keeper keeper) const;

private:
    friend class detail::HttpClientCore;
    HttpTask(std::weak_ptr<detail::HttpClientCore> core, uint64_t id)
        : core_(std::move(core))
        , id_(id)
    {
    }
    std::weak_ptr<detail::HttpClientCore> core_;
    uint64_t id_ = 0;
};

// How the client judges a reply that arrived whole (`mediaType` as mediaType() gives it): a status of
// 400 or more, a content type `request` does not accept, or a body that is not the JSON it asked for
// sets `response.error`; asked-for JSON goes to `response.json`. Lets a reply's reader be tried on any
// bytes exactly as the client would deliver them.
void judgeReply(const HttpRequest& request, std::string_view mediaType, HttpResponse& response);

// The HTTP session of the app. Transfers run on one worker thread that keeps connections alive
// between requests; every progress report and completion is delivered on the main loop.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Its transfer thread stops before other shared instances go in a process reset; nothing of what
    // it was doing is delivered afterwards.
    static constexpr base::ResetStage kResetStage = base::ResetStage::Workers;

    static HttpClient& shared();

    // Starts `request`; `completion` runs once on the main loop unless the task is cancelled.
    // Main thread only (checked in debug builds).
    HttpTask send(HttpRequest request, Completion completion);
    void cancelAll();
    // Requests whose completion is still to come (paused downloads included).
    size_t activeCount() const;
    // Those of them whose transfer moves: paused downloads left out.
    size_t runningCount() const;

private:
    std::shared_ptr<detail::HttpClientCore> core_;
};

} // namespace net
