#pragma once

#include "net/HttpClient.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace net {

// The requests of one owner (a screen): while the scope lives their completions run as usual; when it
// goes, the requests still on their way are cancelled and nothing of them is delivered. Completions
// of other kinds (a chain of requests, a delayed step) are wrapped with guard() so they too run only
// while the scope lives. Main thread only.
class RequestScope {
public:
    RequestScope() = default;
    ~RequestScope();
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

    // Keeps `task` to cancel with the scope; returns it.
    HttpTask add(HttpTask task);
    // Cancels every request added so far; the scope stays usable.
    void cancelAll();

    // `block` wrapped to run only while the scope lives.
    template <typename Block> auto guard(Block block) const
    {
        return [alive = std::weak_ptr<const bool>(alive_), block = std::move(block)](auto&&... args) {
            if (alive.lock())
                block(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    std::vector<HttpTask> tasks_;
};

} // namespace net
