#include "base/BackgroundQueue.h"

#include "base/Log.h"
#include "base/RunLoop.h"

#include <algorithm>
#include <exception>

namespace base {

namespace detail {

struct BackgroundLaneState {
    // Whether a job of the lane is running. Queue mutex.
    bool busy = false;
};

struct BackgroundJob {
    // Set once at submission.
    RunLoop* loop = nullptr;
    std::shared_ptr<BackgroundLaneState> lane;

    // Guards what follows. A worker posts to `loop` only while holding it, so once cancel() returns
    // nothing of the job reaches the loop again.
    std::mutex mutex;
    BackgroundQueue::Work work;
    BackgroundQueue::Completion completion;
    bool started = false;
    bool cancelled = false;
    bool done = false;

    // Drops the completion (and the work when it has not started) on the calling thread, so what
    // they hold goes where it was made.
    void cancel()
    {
        BackgroundQueue::Work work;
        BackgroundQueue::Completion completion;
        {
            std::lock_guard lock(mutex);
            if (cancelled || done)
                return;
            cancelled = true;
            completion.swap(this->completion);
            if (!started)
                work.swap(this->work);
        }
    }
};

} // namespace detail

// ---- BackgroundTask ----

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept
{
    if (this != &other) {
        cancel();
        job_ = std::move(other.job_);
    }
    return *this;
}

BackgroundTask::~BackgroundTask()
{
    cancel();
}

void BackgroundTask::cancel()
{
    if (auto job = std::move(job_))
        job->cancel();
}

bool BackgroundTask::isActive() const
{
    if (!job_)
        return false;
    std::lock_guard lock(job_->mutex);
    return !job_->cancelled && !job_->done;
}

BackgroundLane::BackgroundLane()
    : state_(std::make_shared<detail::BackgroundLaneState>())
{
}

// ---- BackgroundQueue ----

BackgroundQueue& BackgroundQueue::shared()
{
    return Singleton<BackgroundQueue>::instance();
}

BackgroundQueue::BackgroundQueue(std::size_t threads)
    : threadCount_(std::max<std::size_t>(threads, 1))
{
}

BackgroundQueue::~BackgroundQueue()
{
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const auto& issued : issued_) {
            if (auto job = issued.lock())
                jobs.push_back(std::move(job));
        }
        waiting_.clear();
    }
    for (const auto& job : jobs)
        job->cancel();
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

BackgroundTask BackgroundQueue::run(Work work, Completion completion)
{
    return submit(nullptr, std::move(work), std::move(completion));
}

BackgroundTask BackgroundQueue::run(const BackgroundLane& lane, Work work, Completion completion)
{
    return submit(lane.state_, std::move(work), std::move(completion));
}

BackgroundTask BackgroundQueue::submit(
    std::shared_ptr<detail::BackgroundLaneState> lane, Work work, Completion completion)
{
    auto job = std::make_shared<Job>();
    RunLoop* asking = RunLoop::current();
    job->loop = asking ? asking : &RunLoop::main();
    job->lane = std::move(lane);
    job->work = std::move(work);
    job->completion = std::move(completion);
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return BackgroundTask();
        waiting_.push_back(job);
        // Jobs delivered or given up stay listed until a later submission sweeps them out.
        if (issued_.size() >= 2 * (waiting_.size() + running_.size()) + 16)
            std::erase_if(issued_, [](const std::weak_ptr<Job>& issued) {
                auto listed = issued.lock();
                if (!listed)
                    return true;
                std::lock_guard jobLock(listed->mutex);
                return listed->cancelled || listed->done;
            });
        issued_.push_back(job);
        // Threads start with the first work, so a process that never asks has none.
        if (threads_.size() < threadCount_ && threads_.size() < waiting_.size() + running_.size())
            threads_.emplace_back([this] { workerLoop(); });
    }
    wake_.notify_one();
    return BackgroundTask(job);
}

std::shared_ptr<BackgroundQueue::Job> BackgroundQueue::takeRunnable()
{
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if ((*it)->lane && (*it)->lane->busy)
            continue;
        std::shared_ptr<Job> job = std::move(*it);
        waiting_.erase(it);
        if (job->lane)
            job->lane->busy = true;
        running_.push_back(job);
        return job;
    }
    return nullptr;
}

void BackgroundQueue::workerLoop()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || (job = takeRunnable()); });
            if (!job)
                return;
        }
        runJob(job);
        {
            std::lock_guard lock(mutex_);
            if (job->lane)
                job->lane->busy = false;
            std::erase(running_, job);
        }
        // The next job of the lane may start now; a waiter for idleness may look again.
        wake_.notify_all();
        idle_.notify_all();
    }
}

void BackgroundQueue::runJob(const std::shared_ptr<Job>& job)
{
    Work work;
    {
        std::lock_guard lock(job->mutex);
        if (job->cancelled)
            return;
        job->started = true;
        work.swap(job->work);
    }
    bool finished = true;
    try {
        if (work)
            work();
    } catch (const std::exception& error) {
        log(LogLevel::Error, "background work failed: ", error.what());
        finished = false;
    } catch (...) {
        log(LogLevel::Error, "background work failed");
        finished = false;
    }
    work = nullptr;

    std::lock_guard lock(job->mutex);
    if (job->cancelled)
        return;
    if (!finished) {
        // Nothing to deliver; the completion goes when the asker lets go of the task.
        job->done = true;
        return;
    }
    job->loop->post([job] {
        BackgroundQueue::Completion completion;
        {
            std::lock_guard lock(job->mutex);
            if (job->cancelled || job->done)
                return;
            job->done = true;
            completion.swap(job->completion);
        }
        if (completion)
            completion();
    });
}

bool BackgroundQueue::idleLocked() const
{
    return running_.empty()
        && std::none_of(waiting_.begin(), waiting_.end(), [](const std::shared_ptr<Job>& job) {
               std::lock_guard jobLock(job->mutex);
               return !job->cancelled;
           });
}

bool BackgroundQueue::isIdle()
{
    std::lock_guard lock(mutex_);
    return idleLocked();
}

void BackgroundQueue::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return idleLocked(); });
}

} // namespace base
