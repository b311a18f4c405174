#include "net/RequestScope.h"

#include <algorithm>

namespace net {

RequestScope::RequestScope()
    : state_(std::make_shared<State>())
{
}

RequestScope::~RequestScope()
{
    cancelAll();
}

void RequestScope::setOwner(std::weak_ptr<const void> owner)
{
    // An empty pointer (an owner not held by a shared pointer) leaves the scope without one.
    const std::weak_ptr<const void> none;
    if (!owner.owner_before(none) && !none.owner_before(owner))
        return;
    state_->owner = std::move(owner);
    state_->hasOwner = true;
}

std::shared_ptr<const void> RequestScope::enter(const std::weak_ptr<const State>& state)
{
    std::shared_ptr<const State> live = state.lock();
    if (!live)
        return nullptr;
    // The owner's destructor may still be running while the scope lives: its lock fails then.
    if (live->hasOwner)
        return live->owner.lock();
    return live;
}

HttpTask RequestScope::add(HttpTask task)
{
    // Finished requests go, so a long-lived screen does not collect them.
    std::erase_if(tasks_, [](const HttpTask& kept) { return !kept.isActive(); });
    if (task.isActive()) {
        task.setKeeper([state = std::weak_ptr<const State>(state_)] { return enter(state); });
        tasks_.push_back(task);
    }
    return task;
}

void RequestScope::cancelAll()
{
    std::vector<HttpTask> tasks = std::move(tasks_);
    tasks_.clear();
    for (const HttpTask& task : tasks)
        task.cancel();
}

} // namespace net
