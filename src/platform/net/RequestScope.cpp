#include "net/RequestScope.h"

#include <algorithm>

namespace net {

RequestScope::~RequestScope()
{
    cancelAll();
}

HttpTask RequestScope::add(HttpTask task)
{
    // Finished requests go, so a long-lived screen does not collect them.
    std::erase_if(tasks_, [](const HttpTask& kept) { return !kept.isActive(); });
    if (task.isActive())
        tasks_.push_back(task);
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
