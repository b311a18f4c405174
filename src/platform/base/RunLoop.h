#pragma once

#include "base/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

class RunLoop;

namespace detail {
struct TimerState;
}

// A scheduled timer. The token owns the timer: destroying or invalidating it stops the timer,
// so an object that keeps its timers as members never gets a call after it died.
class Timer {
public:
    Timer() = default;
    Timer(Timer&&) noexcept = default;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void invalidate();
    bool isValid() const;
    // Runs the block now; a one-shot timer is then invalidated, a repeating one keeps its schedule.
    void fire();
    double interval() const;
    // Monotonic time of the next firing.
    double fireTime() const;

private:
    friend class RunLoop;
    explicit Timer(std::shared_ptr<detail::TimerState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TimerState> state_;
};

// The event loop: posted tasks and timers, run on the loop's own thread.
// `RunLoop::main()` runs every screen, timer and completion of the client. `post` may be called
// from any thread; everything else belongs to the loop's thread.
class RunLoop {
public:
    using Task = std::function<void()>;

    explicit RunLoop(std::shared_ptr<Clock> clock = std::make_shared<RealClock>());
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main loop; created on first use with the real clock on the calling thread.
    static RunLoop& main();
    // Replaces the main loop (test fixtures: a virtual clock, a fresh queue). Call on the main thread.
    static void resetMain(std::shared_ptr<Clock> clock);
    // The loop running on this thread, or nullptr.
    static RunLoop* current();
    static bool isMainThread();

    const Clock& clock() const { return *clock_; }
    std::shared_ptr<Clock> sharedClock() const { return clock_; }
    double now() const { return clock_->monotonic(); }

    // Queues a task for the next turn of the loop. Thread-safe.
    void post(Task task);
    // Runs `task` after `delay` seconds of the loop's clock. Not cancellable: capture weak owners.
    // On the loop's thread only (checked in debug builds), like schedule.
    void after(double delay, Task task);
    // A timer owned by the returned token.
    [[nodiscard]] Timer schedule(double interval, bool repeats, Task task);

    // Runs until stop().
    void run();
    void stop();
    // One turn: runs every posted task and due timer, waiting at most `maxWait` real seconds for
    // work when there is none. Returns whether anything ran.
    bool runOnce(double maxWait = 0);
    // Turns the loop until `done()` holds or `timeout` real seconds have passed. Returns done().
    bool runUntil(const std::function<bool()>& done, double timeout = 5.0);

    // A clock that can advance (virtual, leaping) only: moves time forward by `seconds`, firing
    // everything that falls due in time order (timers added while firing included), with posted tasks
    // run between firings.
    void advance(double seconds);

    // Seconds until the next timer is due (0 when work is pending; negative when nothing waits), on a
    // real clock at most a pump's wait.
    double nextDueIn() const;
    // Called from `post` on the posting thread, so an outer event loop (the window) can wake up.
    void setWakeup(std::function<void()> wakeup);

    // Serves another event source from this loop (a toolkit's own main context): while the returned
    // token lives, `pump` runs at the start of every turn and no wait for work lasts longer than
    // `maxWait` real seconds (nextDueIn says so too on a real clock). Loop's thread only.
    [[nodiscard]] std::shared_ptr<void> addPump(std::function<void()> pump, double maxWait);

    std::thread::id threadId() const { return thread_; }

private:
    friend class Timer;
    void assertOwnThread(const char* what) const;
    void addTimer(const std::shared_ptr<detail::TimerState>& state);
    bool runPosted();
    void runPumps();
    double pumpWait() const;
    bool fireDueTimers(double upTo, bool onlyOne);
    std::shared_ptr<detail::TimerState> popDue(double upTo);

    std::shared_ptr<Clock> clock_;
    std::thread::id thread_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Task> posted_;
    std::function<void()> wakeup_;
    // Ordered by (fire time, insertion number) so equal times fire in the order scheduled.
    std::multimap<std::pair<double, uint64_t>, std::shared_ptr<detail::TimerState>> timers_;
    uint64_t sequence_ = 0;
    bool stopped_ = false;
    struct Pump {
        std::function<void()> pump;
        double maxWait;
    };
    std::vector<std::weak_ptr<Pump>> pumps_;
    bool pumping_ = false;
};

namespace detail {
bool onMainThread();
[[noreturn]] void calledOffThread(const char* what);
} // namespace detail

// Debug builds: stops the process with a message when `what`, a call that belongs to the main loop,
// comes from another thread (a worker that should have posted instead). No cost in release builds.
inline void assertMainThread(const char* what)
{
#ifndef NDEBUG
    if (!detail::onMainThread())
        detail::calledOffThread(what);
#else
    (void)what;
#endif
}

// Shorthands on the main loop.
inline void post(RunLoop::Task task) { RunLoop::main().post(std::move(task)); }
inline void after(double delay, RunLoop::Task task) { RunLoop::main().after(delay, std::move(task)); }

} // namespace base
