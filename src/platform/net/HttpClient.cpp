/*
 * Passes each call on a task or the client through to one HttpClientCore. The client owns that
 * core through a shared_ptr, while a task holds only a weak_ptr and an id, so a task that outlives
 * the client does nothing and answers false or an empty path. Requests enter through send, and the
 * task it returns steers them from then on.
 */
#include "net/HttpClient.h"

#include "net/HttpClientCore.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"

#include <memory>

namespace net {

// ---- HttpTask ----

void HttpTask::cancel() const
{
    if (auto core = core_.lock())
        core->cancel(id_);
}

bool HttpTask::pause() const
{
    auto core = core_.lock();
    return core && core->pause(id_);
}

bool HttpTask::resume() const
{
    auto core = core_.lock();
    return core && core->resume(id_);
}

bool HttpTask::isPaused() const
{
    auto core = core_.lock();
    return core && core->isPaused(id_);
}

bool HttpTask::isActive() const
{
    auto core = core_.lock();
    return core && core->isActive(id_);
}

std::string HttpTask::downloadPath() const
{
    auto core = core_.lock();
    return core ? core->downloadPath(id_) : std::string();
}

void HttpTask::setKeeper(Keeper keeper) const
{
    if (auto core = core_.lock())
        core->setKeeper(id_, std::move(keeper));
}

// ---- HttpClient ----

HttpClient::HttpClient()
    : core_(std::make_shared<detail::HttpClientCore>())
{
    // Kept out of the core's constructor because startWorker calls weak_from_this, which is empty
    // until make_shared has finished.
    core_->startWorker();
}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared()
{
    return base::Singleton<HttpClient>::instance();
}

HttpTask HttpClient::send(HttpRequest request, Completion completion)
{
    base::assertMainThread("HttpClient::send");
    return core_->send(std::move(request), std::move(completion));
}

void HttpClient::cancelAll()
{
    core_->cancelAll();
}

size_t HttpClient::activeCount() const
{
    return core_->activeCount();
}

size_t HttpClient::runningCount() const
{
    return core_->runningCount();
}

} // namespace net
