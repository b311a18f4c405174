#pragma once

#include "base/Json.h"

#include <mutex>
#include <string>
#include <vector>

namespace kits {

// The usage-analytics client: page views and custom events, kept in memory (bounded) and logged.
// Nothing leaves the device.
class Analytics {
public:
    enum class Kind { PageBegin, PageEnd, Event };
    struct Record {
        Kind kind = Kind::Event;
        // The page name, or the event's id.
        std::string name;
        base::Json attributes;
    };

    static constexpr std::size_t kMaxRecords = 1000;

    static Analytics& shared();
    // Test fixtures: forget everything.
    static void resetShared();

    // `channel` is the build's app kind.
    void start(const std::string& appKey, const std::string& channel);
    bool isStarted() const;
    const std::string& channel() const { return channel_; }

    void beginLogPageView(const std::string& pageName);
    void endLogPageView(const std::string& pageName);
    void event(const std::string& eventId, const base::Json& attributes = base::Json());

    std::vector<Record> records() const;
    // How many records of that kind name the page or event.
    std::size_t count(Kind kind, const std::string& name) const;

private:
    void add(Kind kind, const std::string& name, const base::Json& attributes);

    mutable std::mutex mutex_;
    bool started_ = false;
    std::string appKey_;
    std::string channel_;
    std::vector<Record> records_;
};

} // namespace kits
