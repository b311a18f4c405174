/*
 * Records page views and custom events in a ring of bounded size, and keeps the set-up values
 * beside it. Page views and events all pass through add, which appends until the ring is full and
 * then overwrites the oldest record; records and count read the same ring. One mutex guards the
 * ring and the set-up values in the methods below. Custom events and most set-up calls also go to
 * the shared call log.
 */
#include "kits/Analytics.h"

#include "base/Log.h"
#include "base/Singleton.h"

namespace kits {

Analytics& Analytics::shared()
{
    return base::Singleton<Analytics>::instance();
}

void Analytics::start(const std::string& appKey, const std::string& channel)
{
    std::lock_guard lock(mutex_);
    started_ = true;
    appKey_ = appKey;
    channel_ = channel;
    base::log(base::LogLevel::Info, "analytics: started, channel ", channel);
}

void Analytics::setChannel(const std::string& channel)
{
    {
        // The inner block releases the mutex before the call log is entered, so the two are not
        // held together.
        std::lock_guard lock(mutex_);
        channel_ = channel;
    }
    CallLog::record({"Analytics", "setChannel", base::Json::array({channel})}, "setChannel " + channel);
}

void Analytics::startWithAppkey(const std::string& appKey)
{
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        appKey_ = appKey;
    }
    // The message shows only the key's length; the key itself is in the recorded arguments.
    CallLog::record({"Analytics", "startWithAppkey", base::Json::array({appKey})},
        "startWithAppkey *** (" + std::to_string(appKey.size()) + ")");
}

void Analytics::setCrashReportEnabled(bool enabled)
{
    {
        std::lock_guard lock(mutex_);
        crashReportEnabled_ = enabled;
    }
    CallLog::record({"Analytics", "setCrashReportEnabled", base::Json::array({enabled})},
        std::string("setCrashReportEnabled ") + (enabled ? "YES" : "NO"));
}

bool Analytics::isCrashReportEnabled() const
{
    std::lock_guard lock(mutex_);
    return crashReportEnabled_;
}

bool Analytics::isStarted() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

void Analytics::beginLogPageView(const std::string& pageName)
{
    add(Kind::PageBegin, pageName, base::Json());
}

void Analytics::endLogPageView(const std::string& pageName)
{
    add(Kind::PageEnd, pageName, base::Json());
}

void Analytics::event(const std::string& eventId, const base::Json& attributes)
{
    // Attribute values may name the member; the console gets the event's name only.
    CallLog::record({"Analytics", "event", base::Json::array({eventId, attributes})}, "event " + eventId);
    add(Kind::Event, eventId, attributes);
}

void Analytics::add(Kind kind, const std::string& name, const base::Json& attributes)
{
    // Only page views are logged here, since event has already put its own line in the call log.
    if (kind != Kind::Event)
        base::log(
            base::LogLevel::Debug, "analytics: page ", kind == Kind::PageBegin ? "begin " : "end ", name);
    std::lock_guard lock(mutex_);
    if (records_.size() < kMaxRecords) {
        records_.push_back({kind, name, attributes});
        return;
    }
    // With 1000 records held, the next one replaces index 0 and oldest_ becomes 1; after index 999
    // it wraps to 0.
    records_[oldest_] = {kind, name, attributes};
    oldest_ = (oldest_ + 1) % kMaxRecords;
}

std::vector<Analytics::Record> Analytics::records() const
{
    std::lock_guard lock(mutex_);
    // Unrolls the ring into recording order. After 1002 records oldest_ is 2, so indexes 2 to 999
    // come first, then 0 and 1. Until the ring overflows oldest_ is 0 and the second part is
    // empty.
    std::vector<Record> inOrder(records_.begin() + static_cast<std::ptrdiff_t>(oldest_), records_.end());
    inOrder.insert(inOrder.end(), records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(oldest_));
    return inOrder;
}

std::size_t Analytics::count(Kind kind, const std::string& name) const
{
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    // Counts only what the ring still holds, so overwritten records no longer add to the total.
    for (const auto& r : records_)
        n += r.kind == kind && r.name == name;
    return n;
}

} // namespace kits
