#pragma once

#include "base/Singleton.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace base {

class RunLoop;

namespace detail {
struct BackgroundJob;
struct BackgroundLaneState;
} // namespace detail

// The asker's hold on one piece of background work. Destroying or cancelling it drops the work if it
// has not started and its completion in any case; work already running finishes unheard. Use on the
// thread that asked.
class BackgroundTask {
public:
    BackgroundTask() = default;
    BackgroundTask(BackgroundTask&&) noexcept = default;
    BackgroundTask& operator=(BackgroundTask&& other) noexcept;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask();

    void cancel();
    // Whether the completion is still to come.
    bool isActive() const;

private:
    friend class BackgroundQueue;
    explicit BackgroundTask(std::shared_ptr<detail::BackgroundJob> job)
        : job_(std::move(job))
    {
    }
    std::shared_ptr<detail::BackgroundJob> job_;
};

// Work given through one lane runs one piece at a time, in the order given (a rescan never overtakes
// the one before it). Copies name the same lane.
class BackgroundLane {
public:
    BackgroundLane();

private:
    friend class BackgroundQueue;
    std::shared_ptr<detail::BackgroundLaneState> state_;
};

// Work off the main loop: file scans, decoding, long codec work. A few worker threads take the work in
// the order given; each completion is posted back to the run loop of the thread that asked (the main
// loop when that thread has none) and runs there unless the task was cancelled first. Work gets copies
// of what it needs and never touches client objects; its completion does.
class BackgroundQueue {
public:
    static constexpr ResetStage kResetStage = ResetStage::Workers;
    static constexpr std::size_t kDefaultThreads = 2;

    using Work = std::function<void()>;
    using Completion = std::function<void()>;

    static BackgroundQueue& shared();

    explicit BackgroundQueue(std::size_t threads = kDefaultThreads);
    // Drops the work not yet started and waits for the work running; no completion runs afterwards.
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    [[nodiscard]] BackgroundTask run(Work work, Completion completion = nullptr);
    [[nodiscard]] BackgroundTask run(const BackgroundLane& lane, Work work, Completion completion = nullptr);

    // Work that makes a value, handed to the completion: run([] { return decode(bytes); },
    // [](Image image) { ... }).
    template <typename Make, typename Take>
    requires(!std::is_void_v<std::invoke_result_t<Make&>>) [[nodiscard]] BackgroundTask
        run(Make work, Take completion)
    {
        return runTyped(nullptr, std::move(work), std::move(completion));
    }
    template <typename Make, typename Take>
    requires(!std::is_void_v<std::invoke_result_t<Make&>>) [[nodiscard]] BackgroundTask
        run(const BackgroundLane& lane, Make work, Take completion)
    {
        return runTyped(lane.state_, std::move(work), std::move(completion));
    }

    // Blocks until no work is waiting or running; the completions of finished work are posted but
    // have not run. For tests, which then turn the loop.
    void waitUntilIdle();
    // Whether no work is waiting or running now (completions may still be posted).
    bool isIdle();

private:
    using Job = detail::BackgroundJob;

    template <typename Make, typename Take>
    BackgroundTask runTyped(std::shared_ptr<detail::BackgroundLaneState> lane, Make work, Take completion)
    {
        using Result = std::invoke_result_t<Make&>;
        auto result = std::make_shared<std::optional<Result>>();
        Work produce = [result, work = std::move(work)]() mutable { result->emplace(work()); };
        Completion deliver
            = [result, completion = std::move(completion)]() mutable { completion(std::move(**result)); };
        return submit(std::move(lane), std::move(produce), std::move(deliver));
    }
    BackgroundTask submit(
        std::shared_ptr<detail::BackgroundLaneState> lane, Work work, Completion completion);
    void workerLoop();
    // The first job that may start now (its lane idle); null when none. Queue mutex held.
    std::shared_ptr<Job> takeRunnable();
    void runJob(const std::shared_ptr<Job>& job);
    // No work waiting or running; queue mutex held.
    bool idleLocked() const;

    const std::size_t threadCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Job>> waiting_;
    std::vector<std::shared_ptr<Job>> running_;
    // Every job whose asker may still hear from it, finished work with its completion posted
    // included, so a queue going away can silence them all.
    std::vector<std::weak_ptr<Job>> issued_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace base
