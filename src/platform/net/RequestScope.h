#pragma once

#include "net/HttpClient.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace net {

// The requests of one owner (a screen): while the owner lives their completions run as usual, with
// the owner kept alive while they run; once it is going, the requests still on their way are
// cancelled and nothing of them is delivered. Completions of other kinds (a chain of requests, a
// delayed step) are wrapped with guard() for the same promise. A completion may therefore use its
// owner freely, with no check of its own. Main thread only.
class RequestScope {
public:
    RequestScope();
    ~RequestScope();
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

    // The object the scope is part of (a screen sets itself on first use). Until it is set, or for an
    // owner not held by a shared pointer, completions run while the scope lives and keep nothing.
    void setOwner(std::weak_ptr<const void> owner);
    bool hasOwner() const { return state_->hasOwner; }

    // Keeps `task` to cancel with the scope, and its deliveries under the scope's promise; returns it.
    HttpTask add(HttpTask task);
    // Cancels every request added so far; the scope stays usable.
    void cancelAll();

    // `block` wrapped to run only while the owner lives, holding it while it runs.
    template <typename Block> auto guard(Block block) const
    {
        return [state = std::weak_ptr<const State>(state_), block = std::move(block)](auto&&... args) {
            if (const std::shared_ptr<const void> kept = enter(state))
                block(std::forward<decltype(args)>(args)...);
        };
    }

private:
    struct State {
        std::weak_ptr<const void> owner;
        bool hasOwner = false;
    };

    // What holds the owner while a completion runs; null when it must not run.
    static std::shared_ptr<const void> enter(const std::weak_ptr<const State>& state);

    std::shared_ptr<State> state_;
    std::vector<HttpTask> tasks_;
};

} // namespace net
