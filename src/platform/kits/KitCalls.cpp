/*
 * Keeps a bounded list of client calls, guarded by one mutex so that recording, reading and
 * clearing can come from different threads. Readers get copies, so a result stays valid after the
 * list changes.
 */
#include "kits/KitCalls.h"

#include "base/Log.h"
#include "base/Singleton.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace kits {

namespace {

struct KitCallStore {
    std::mutex mutex;
    std::deque<Call> calls;
};

KitCallStore& store()
{
    return base::Singleton<KitCallStore>::instance();
}

} // namespace

std::vector<Call> CallLog::all()
{
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return {s.calls.begin(), s.calls.end()};
}

std::vector<Call> CallLog::of(std::string_view kit)
{
    auto& s = store();
    std::lock_guard lock(s.mutex);
    std::vector<Call> found;
    for (const auto& call : s.calls) {
        if (call.kit == kit)
            found.push_back(call);
    }
    return found;
}

void CallLog::clear(std::string_view kit)
{
    auto& s = store();
    std::lock_guard lock(s.mutex);
    if (kit.empty()) {
        s.calls.clear();
        return;
    }
    s.calls.erase(std::remove_if(s.calls.begin(), s.calls.end(), [&](const Call& c) { return c.kit == kit; }),
        s.calls.end());
}

void CallLog::record(Call call, std::string_view consoleText)
{
    // Logged before the lock is taken, so console output does not hold up other callers, and
    // before `call` is moved from below.
    base::log(base::LogLevel::Info, call.kit, ": ", consoleText);
    auto& s = store();
    std::lock_guard lock(s.mutex);
    // With 2000 calls held, the oldest goes first and the new one makes 2000 again.
    if (s.calls.size() >= kMaxCalls)
        s.calls.pop_front();
    s.calls.push_back(std::move(call));
}

} // namespace kits
