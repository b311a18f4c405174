/*
 * Delivers named notifications to handlers whose tokens are still alive. A token and its entry
 * share one atomic flag: resetting or destroying the token clears it, which stops further
 * delivery, while the entry itself stays until the next addObserver sweeps it out.
 */
#include "base/NotificationCenter.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"

#include <algorithm>

namespace base {

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        reset();
        alive_ = std::move(other.alive_);
    }
    return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset()
{
    if (alive_) {
        *alive_ = false;
        alive_.reset();
    }
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    return Singleton<NotificationCenter>::instance();
}

ObserverToken NotificationCenter::addObserver(std::string name, Handler handler)
{
    auto alive = std::make_shared<std::atomic<bool>>(true);
    std::lock_guard lock(mutex_);
    // Drop entries whose tokens died, so long-lived centres do not grow.
    std::erase_if(entries_, [](const Entry& e) { return !*e.alive; });
    entries_.push_back({std::move(name), alive, std::make_shared<Handler>(std::move(handler))});
    return ObserverToken(alive);
}

void NotificationCenter::post(const Notification& notification)
{
    assertMainThread("NotificationCenter::post");
    std::vector<Entry> matching;
    {
        // Matching entries are copied under the lock and their handlers run without it, so a
        // handler may add observers or post again.
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) {
            if (*e.alive && e.name == notification.name)
                matching.push_back(e);
        }
    }
    for (const auto& e : matching) {
        // Tested again because a handler earlier in this loop may have reset the token.
        if (*e.alive)
            (*e.handler)(notification);
    }
}

void NotificationCenter::post(std::string name, std::any object, Json userInfo)
{
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

} // namespace base
