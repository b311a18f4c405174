#include "base/Singleton.h"

#include "base/Log.h"

#include <algorithm>
#include <vector>

namespace base {

namespace {

struct ResetEntry {
    const void* key = nullptr;
    ResetStage stage = ResetStage::State;
    std::function<void()> reset;
};

struct ResetRegistry {
    std::mutex mutex;
    // Oldest first.
    std::vector<ResetEntry> entries;
};

void runResets(bool workersOnly);

// When the process exits the workers stop, before the libraries they use go; everything else
// stays as it is (other static objects may already be gone).
struct StopWorkersAtExit {
    ~StopWorkersAtExit() { runResets(true); }
};

ResetRegistry& resetRegistry()
{
    // Never destroyed: resets that run while the process exits still find it.
    static auto* registry = new ResetRegistry();
    static StopWorkersAtExit atExit;
    return *registry;
}

// The newest entry of the earliest stage that has any; removed from the registry.
std::function<void()> takeNextReset(bool workersOnly)
{
    auto& registry = resetRegistry();
    std::lock_guard lock(registry.mutex);
    auto& entries = registry.entries;
    auto worker = std::find_if(entries.rbegin(), entries.rend(),
        [](const ResetEntry& entry) { return entry.stage == ResetStage::Workers; });
    std::vector<ResetEntry>::iterator next;
    if (worker != entries.rend())
        next = std::prev(worker.base());
    else if (!workersOnly && !entries.empty())
        next = std::prev(entries.end());
    else
        return nullptr;
    std::function<void()> reset = std::move(next->reset);
    entries.erase(next);
    return reset;
}

void runResets(bool workersOnly)
{
    // A reset may bring back an instance another one already dropped (a destructor that asks for
    // it); that one is reset again. Only a cycle could keep this going.
    constexpr int kMaxResets = 10000;
    for (int count = 0; count < kMaxResets; ++count) {
        std::function<void()> reset = takeNextReset(workersOnly);
        if (!reset)
            return;
        reset();
    }
    log(LogLevel::Error, "process state: shared instances keep making one another while being reset");
}

} // namespace

void registerReset(const void* key, std::function<void()> reset, ResetStage stage)
{
    auto& registry = resetRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.entries, [key](const ResetEntry& entry) { return entry.key == key; });
    registry.entries.push_back({key, stage, std::move(reset)});
}

void unregisterReset(const void* key)
{
    auto& registry = resetRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.entries, [key](const ResetEntry& entry) { return entry.key == key; });
}

std::size_t pendingResetCount()
{
    auto& registry = resetRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.entries.size();
}

void resetProcessState()
{
    runResets(false);
}

} // namespace base
