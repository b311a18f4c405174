#include "kits/Analytics.h"

#include "base/Log.h"

namespace kits {

Analytics& Analytics::shared()
{
    static Analytics instance;
    return instance;
}

void Analytics::resetShared()
{
    Analytics& a = shared();
    std::lock_guard lock(a.mutex_);
    a.started_ = false;
    a.appKey_.clear();
    a.channel_.clear();
    a.records_.clear();
}

void Analytics::start(const std::string& appKey, const std::string& channel)
{
    std::lock_guard lock(mutex_);
    started_ = true;
    appKey_ = appKey;
    channel_ = channel;
    base::log(base::LogLevel::Info, "analytics: started, channel ", channel);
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
    add(Kind::Event, eventId, attributes);
}

void Analytics::add(Kind kind, const std::string& name, const base::Json& attributes)
{
    static const char* const kNames[] = {"page begin", "page end", "event"};
    base::log(base::LogLevel::Debug, "analytics: ", kNames[static_cast<int>(kind)], " ", name);
    std::lock_guard lock(mutex_);
    if (records_.size() >= kMaxRecords)
        records_.erase(records_.begin());
    records_.push_back({kind, name, attributes});
}

std::vector<Analytics::Record> Analytics::records() const
{
    std::lock_guard lock(mutex_);
    return records_;
}

std::size_t Analytics::count(Kind kind, const std::string& name) const
{
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& r : records_)
        n += r.kind == kind && r.name == name;
    return n;
}

} // namespace kits
