#pragma once

#include "base/Json.h"

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace base {

struct Notification {
    std::string name;
    // The posted object (a reply dictionary as Json, a sender, ...), empty when none.
    std::any object;
    Json userInfo;

    // The object as Json, or nullptr when it is none or not Json.
    const Json* jsonObject() const { return std::any_cast<Json>(&object); }
};

// An observation; destroying or resetting the token ends it.
class ObserverToken {
public:
    ObserverToken() = default;
    // For any observable: it calls the observer only while `alive` holds true.
    explicit ObserverToken(std::shared_ptr<std::atomic<bool>> alive)
        : alive_(std::move(alive))
    {
    }
    ObserverToken(ObserverToken&&) noexcept = default;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const { return static_cast<bool>(alive_); }

private:
    std::shared_ptr<std::atomic<bool>> alive_;
};

// Named notifications, delivered synchronously in the order observers were added. An observer removed
// during a delivery is not called afterwards. Posting belongs to the main thread (checked in debug
// builds); observers may be added and removed from any thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    [[nodiscard]] ObserverToken addObserver(std::string name, Handler handler);
    void post(const Notification& notification);
    void post(std::string name, std::any object = {}, Json userInfo = nullptr);

private:
    struct Entry {
        std::string name;
        std::shared_ptr<std::atomic<bool>> alive;
        std::shared_ptr<Handler> handler;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

} // namespace base
