#pragma once

#include "base/RunLoop.h"

#include <functional>
#include <memory>
#include <optional>

namespace net {

// Whether the network can be reached. On Linux a non-loopback interface that is up and running
// counts as WiFi; the status is re-checked every few seconds of the main loop's clock while a
// change callback is set.
class Reachability {
public:
    enum class Status { NotReachable, ReachableViaWiFi, ReachableViaWWAN };
    using ChangeCallback = std::function<void(Status)>;

    static constexpr double kCheckInterval = 5.0;

    Reachability() = default;
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    static Reachability& shared();

    Status currentStatus() const;
    bool isReachable() const { return currentStatus() != Status::NotReachable; }

    // Called on the main loop when the status changes; an empty callback stops watching.
    void setChangeCallback(ChangeCallback callback);
    // Pins the status (tests); nullopt goes back to the interfaces. Fires the callback on a change.
    void setForcedStatus(std::optional<Status> status);

    // What the interfaces say right now.
    static Status interfaceStatus();

private:
    void check();

    ChangeCallback callback_;
    std::optional<Status> forced_;
    Status last_ = Status::NotReachable;
    base::Timer timer_;
};

const char* toString(Reachability::Status status);

} // namespace net
