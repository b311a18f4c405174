#pragma once

#include "base/Json.h"
#include "kits/KitCalls.h"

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

    // `channel` is the build's app kind.
    void start(const std::string& appKey, const std::string& channel);
    bool isStarted() const;
    const std::string& channel() const { return channel_; }
    // The set-up in the order the application makes it: channel, then the key. Recorded calls.
    void setChannel(const std::string& channel);
    void startWithAppkey(const std::string& appKey);
    // The client's own crash capture (on unless switched off).
    void setCrashReportEnabled(bool enabled);
    bool isCrashReportEnabled() const;

    void beginLogPageView(const std::string& pageName);
    void endLogPageView(const std::string& pageName);
    void event(const std::string& eventId, const base::Json& attributes = base::Json());

    std::vector<Record> records() const;
    // The set-up calls and the custom events, in order (page views are only in records()).
    std::vector<Call> calls() const { return CallLog::of("Analytics"); }
    // How many records of that kind name the page or event.
    std::size_t count(Kind kind, const std::string& name) const;

private:
    void add(Kind kind, const std::string& name, const base::Json& attributes);

    mutable std::mutex mutex_;
    bool started_ = false;
    std::string appKey_;
    std::string channel_;
    bool crashReportEnabled_ = true;
    // A ring once full: the next record takes the oldest one's place (at oldest_), so a page opened in
    // a long session moves no other record.
    std::vector<Record> records_;
    std::size_t oldest_ = 0;
};

} // namespace kits
