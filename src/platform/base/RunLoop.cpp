/*
 * Runs posted tasks, timers and pumps in turns on one thread. Other threads reach the loop through
 * a queue and a stop flag under the mutex, while timers and pumps are kept without a lock and so
 * belong to the loop's thread. A turn runs the pumps, then the posted tasks, then the due timers,
 * and waits only if neither of the last two had work. A timer's state is shared by its token and
 * the loop's map, so either side may go first.
 */
#include "base/RunLoop.h"

#include "base/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

namespace base {

namespace detail {
struct TimerState {
    // Null once the loop is gone, so a token that outlives it does not touch its map.
    RunLoop* loop = nullptr;
    RunLoop::Task task;
    double interval = 0;
    bool repeats = false;
    bool valid = true;
    // Must equal the key of the entry in timers_ while queued, since invalidate() looks the entry
    // up by it.
    std::pair<double, uint64_t> key{0, 0};
};
} // namespace detail

namespace {
// Shortest interval a repeating timer may have, so a zero interval cannot spin the loop.
constexpr double kMinInterval = 1e-4;

thread_local RunLoop* tCurrent = nullptr;
std::atomic<RunLoop*> gMain{nullptr};
std::unique_ptr<RunLoop> gMainOwner;
// Static objects are made on the thread that runs main().
const std::thread::id gProcessMainThread = std::this_thread::get_id();
} // namespace

// ---- Timer ----

Timer& Timer::operator=(Timer&& other) noexcept
{
    if (this != &other) {
        // The timer this token held so far stops before the other one is taken over.
        invalidate();
        state_ = std::move(other.state_);
    }
    return *this;
}

Timer::~Timer() { invalidate(); }

void Timer::invalidate()
{
    if (!state_)
        return;
    // Emptying the token first makes a repeated call do nothing, and the local reference keeps the
    // state alive once the map entry is erased.
    auto state = std::move(state_);
    if (!state->valid)
        return;
    state->valid = false;
    if (state->loop) {
        auto [begin, end] = state->loop->timers_.equal_range(state->key);
        for (auto it = begin; it != end; ++it) {
            if (it->second == state) {
                state->loop->timers_.erase(it);
                break;
            }
        }
    }
    // Release what the block captured now, not when the loop next looks at the timer.
    state->task = nullptr;
}

bool Timer::isValid() const { return state_ && state_->valid; }

void Timer::fire()
{
    if (!isValid())
        return;
    auto state = state_;
    // Copied before invalidate() clears it; the local copies also let the task destroy this Timer
    // while it runs.
    auto task = state->task;
    if (!state->repeats)
        invalidate();
    if (task)
        task();
}

double Timer::interval() const { return state_ ? state_->interval : 0; }

double Timer::fireTime() const { return state_ ? state_->key.first : 0; }

// ---- RunLoop ----

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)), thread_(std::this_thread::get_id())
{
    // The first loop made on a thread becomes its current one; later ones leave it in place.
    if (!tCurrent)
        tCurrent = this;
}

RunLoop::~RunLoop()
{
    // All states are marked before the map is cleared: a destroyed task may hold another timer's
    // token, whose invalidate() then returns early instead of erasing from the map.
    for (auto& [key, state] : timers_) {
        state->loop = nullptr;
        state->valid = false;
    }
    timers_.clear();
    if (tCurrent == this)
        tCurrent = nullptr;
}

RunLoop& RunLoop::main()
{
    RunLoop* loop = gMain.load(std::memory_order_acquire);
    if (loop)
        return *loop;
    static std::mutex creation;
    std::lock_guard lock(creation);
    if (!gMain.load()) {
        gMainOwner = std::make_unique<RunLoop>();
        // First asked for by a worker (posting a result before the first turn): it is still the
        // main thread's loop.
        if (std::this_thread::get_id() != gProcessMainThread) {
            // The constructor recorded the calling worker as owner and made this its current loop;
            // both are put right before the loop is published.
            gMainOwner->thread_ = gProcessMainThread;
            if (tCurrent == gMainOwner.get())
                tCurrent = nullptr;
        }
        gMain.store(gMainOwner.get(), std::memory_order_release);
    }
    return *gMain.load();
}

void RunLoop::resetMain(std::shared_ptr<Clock> clock)
{
    if (gMainOwner && tCurrent == gMainOwner.get())
        tCurrent = nullptr;
    auto fresh = std::make_unique<RunLoop>(std::move(clock));
    tCurrent = fresh.get();
    // Published before the old loop is destroyed, so whatever its dying tasks release finds the
    // new main loop.
    gMain.store(fresh.get(), std::memory_order_release);
    gMainOwner = std::move(fresh);
}

RunLoop* RunLoop::current() { return tCurrent; }

namespace detail {

bool onMainThread()
{
    // Before the main loop exists there is nothing a caller could race with.
    RunLoop* loop = gMain.load(std::memory_order_acquire);
    return !loop || loop->threadId() == std::this_thread::get_id();
}

void calledOffThread(const char* what)
{
    log(LogLevel::Error, what, " called off its loop's thread; post it to the loop instead");
    std::abort();
}

} // namespace detail

bool RunLoop::isMainThread() { return std::this_thread::get_id() == main().threadId(); }

void RunLoop::assertOwnThread([[maybe_unused]] const char* what) const
{
#ifndef NDEBUG
    if (std::this_thread::get_id() != thread_)
        detail::calledOffThread(what);
#endif
}

void RunLoop::post(Task task)
{
    std::function<void()> wakeup;
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
        // Copied under the lock but called after it, so the hook may itself use the loop.
        wakeup = wakeup_;
    }
    cv_.notify_one();
    if (wakeup)
        wakeup();
}

void RunLoop::after(double delay, Task task)
{
    assertOwnThread("RunLoop::after");
    auto state = std::make_shared<detail::TimerState>();
    state->loop = this;
    state->task = std::move(task);
    // No token is handed out, so the map alone keeps this timer until it fires. A negative delay
    // counts as zero.
    state->key.first = now() + std::max(0.0, delay);
    addTimer(state);
}

Timer RunLoop::schedule(double interval, bool repeats, Task task)
{
    assertOwnThread("RunLoop::schedule");
    auto state = std::make_shared<detail::TimerState>();
    state->loop = this;
    state->task = std::move(task);
    state->repeats = repeats;
    state->interval = repeats ? std::max(interval, kMinInterval) : std::max(0.0, interval);
    state->key.first = now() + state->interval;
    addTimer(state);
    return Timer(state);
}

void RunLoop::addTimer(const std::shared_ptr<detail::TimerState>& state)
{
    // A repeating timer gets a new number at each firing, so it queues behind timers already
    // waiting for the same time.
    state->key.second = ++sequence_;
    timers_.emplace(state->key, state);
}

bool RunLoop::runPosted()
{
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // The tasks run without the lock and may post; what they post waits for the next call, so
        // a task that reposts itself cannot hold this one forever.
        batch.swap(posted_);
    }
    for (auto& task : batch) {
        if (task)
            task();
    }
    return !batch.empty();
}

std::shared_ptr<detail::TimerState> RunLoop::popDue(double upTo)
{
    if (timers_.empty() || timers_.begin()->first.first > upTo)
        return nullptr;
    auto state = timers_.begin()->second;
    timers_.erase(timers_.begin());
    return state;
}

bool RunLoop::fireDueTimers(double upTo, bool onlyOne)
{
    bool ran = false;
    while (auto state = popDue(upTo)) {
        if (!state->valid)
            continue;
        // The copy keeps the running block alive if it invalidates its own timer.
        auto task = state->task;
        if (state->repeats) {
            // Counted from the planned time, so small delays do not add up: with interval 1, a
            // firing planned for 10 but run at 10.2 is followed by 11. Run at 13.5, a real clock
            // goes on at 14.5, while a virtual one still fires for 11, 12 and 13.
            double next = state->key.first + state->interval;
            // A real clock that fell behind skips the missed firings instead of bursting.
            if (!clock_->isVirtual() && next <= now())
                next = now() + state->interval;
            state->key.first = next;
            // Queued again before the task runs, so the task can find and cancel its next firing.
            addTimer(state);
        } else {
            state->valid = false;
            state->task = nullptr;
        }
        ran = true;
        if (task)
            task();
        if (onlyOne)
            break;
    }
    return ran;
}

std::shared_ptr<void> RunLoop::addPump(std::function<void()> pump, double maxWait)
{
    assertOwnThread("RunLoop::addPump");
    auto entry = std::make_shared<Pump>(Pump{std::move(pump), maxWait});
    // Kept as a weak pointer: dropping the returned token ends the pump.
    pumps_.push_back(entry);
    return entry;
}

void RunLoop::runPumps()
{
    // A pump's handlers may turn this loop again (a nested wait): the outer pump is still running.
    if (pumping_ || pumps_.empty())
        return;
    pumping_ = true;
    std::erase_if(pumps_, [](const auto& weak) { return weak.expired(); });
    // Goes by index because a pump may add another and move the vector's storage; the locked
    // pointer keeps a pump alive while it runs, even if it drops its own token.
    for (size_t i = 0; i < pumps_.size(); ++i) {
        if (auto pump = pumps_[i].lock())
            pump->pump();
    }
    pumping_ = false;
}

double RunLoop::pumpWait() const
{
    // Negative means no live pump, otherwise the shortest wait among them counts.
    double wait = -1;
    for (const auto& weak : pumps_) {
        if (auto pump = weak.lock())
            wait = wait < 0 ? pump->maxWait : std::min(wait, pump->maxWait);
    }
    return wait;
}

bool RunLoop::runOnce(double maxWait)
{
    runPumps();
    bool ran = runPosted();
    // The timers come first in the expression, so that posted work having run does not skip them.
    ran = fireDueTimers(now(), false) || ran;
    if (ran || maxWait <= 0)
        return ran;

    double wait = maxWait;
    double due = nextDueIn();
    // Real waiting does not bring a virtual timer closer, so its due time is left out. On a real
    // clock, maxWait 1, a timer due in 0.3 and a pump wait of 0.05 give 0.05.
    if (due >= 0 && !clock_->isVirtual())
        wait = std::min(wait, due);
    if (double cap = pumpWait(); cap >= 0)
        wait = std::min(wait, cap);
    {
        std::unique_lock lock(mutex_);
        // Checked again under the lock, as a task posted since runPosted() has already sent its
        // signal. Waking early is harmless: the turn just finds nothing to do.
        if (posted_.empty() && !stopped_ && wait > 0)
            cv_.wait_for(lock, std::chrono::duration<double>(wait));
    }
    runPumps();
    ran = runPosted();
    return fireDueTimers(now(), false) || ran;
}

void RunLoop::run()
{
    {
        std::lock_guard lock(mutex_);
        // A stop() made before run() does not carry over.
        stopped_ = false;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopped_)
                break;
        }
        runOnce(1.0);
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so it cannot slip in between runOnce()'s check and its wait, which
        // would lose the signal.
        stopped_ = true;
    }
    cv_.notify_all();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!done()) {
        auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        // One last look, as the final turn may have used up the time.
        if (left <= 0)
            return done();
        // Short turns let a condition that changes without a post be noticed within about 0.05
        // seconds.
        runOnce(std::min(left, 0.05));
    }
    return true;
}

void RunLoop::advance(double seconds)
{
    if (!clock_->canAdvance())
        return;
    double target = now() + std::max(0.0, seconds);
    // Posted tasks go first, since they may schedule timers that fall within the span.
    runPosted();
    for (;;) {
        if (timers_.empty() || timers_.begin()->first.first > target)
            break;
        // Time stops at each firing, so a task sees its own due time. Advancing by 5 from 0 with
        // timers at 2 and 4 stops at 2, 4 and 5; if the first schedules one 1 second later, it
        // fires at 3, before the one at 4.
        clock_->advanceTo(timers_.begin()->first.first);
        fireDueTimers(now(), true);
        runPosted();
    }
    clock_->advanceTo(target);
    runPosted();
}

double RunLoop::nextDueIn() const
{
    {
        std::lock_guard lock(mutex_);
        if (!posted_.empty())
            return 0;
    }
    // A virtual clock leaves the pumps out here; runOnce() applies their limit itself.
    double cap = clock_->isVirtual() ? -1 : pumpWait();
    if (timers_.empty())
        return cap;
    double due = std::max(0.0, timers_.begin()->first.first - now());
    return cap < 0 ? due : std::min(due, cap);
}

void RunLoop::setWakeup(std::function<void()> wakeup)
{
    // post() copies the hook under the same lock, possibly on another thread.
    std::lock_guard lock(mutex_);
    wakeup_ = std::move(wakeup);
}

} // namespace base
