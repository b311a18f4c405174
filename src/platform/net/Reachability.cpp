/*
 * Derives a network status from the interface list, unless a forced status stands in for it. While
 * a callback is set, a repeating main-loop timer runs check(), which compares the status with
 * last_ and reports differences. Forcing a status runs the same check at once.
 */
#include "net/Reachability.h"

#include "base/Singleton.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace net {

Reachability& Reachability::shared()
{
    return base::Singleton<Reachability>::instance();
}

Reachability::Status Reachability::interfaceStatus()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return Status::NotReachable;
    Status status = Status::NotReachable;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            status = Status::ReachableViaWiFi;
            break;
        }
    }
    freeifaddrs(list);
    return status;
}

Reachability::Status Reachability::currentStatus() const
{
    return forced_ ? *forced_ : interfaceStatus();
}

void Reachability::setChangeCallback(ChangeCallback callback)
{
    callback_ = std::move(callback);
    if (!callback_) {
        timer_.invalidate();
        return;
    }
    // The present status becomes the baseline before the timer starts, so setting a callback does
    // not fire it; a later difference does.
    last_ = currentStatus();
    timer_ = base::RunLoop::main().schedule(kCheckInterval, true, [this] { check(); });
}

void Reachability::setForcedStatus(std::optional<Status> status)
{
    forced_ = status;
    // Without a callback this still updates last_, and nothing is reported.
    check();
}

void Reachability::check()
{
    Status status = currentStatus();
    if (status == last_)
        return;
    last_ = status;
    if (callback_) {
        // A copy: the callback may replace itself.
        auto callback = callback_;
        callback(status);
    }
}

const char* toString(Reachability::Status status)
{
    switch (status) {
    case Reachability::Status::ReachableViaWiFi:
        return "ReachableViaWiFi";
    case Reachability::Status::ReachableViaWWAN:
        return "ReachableViaWWAN";
    case Reachability::Status::NotReachable:
        break;
    }
    return "NotReachable";
}

} // namespace net
