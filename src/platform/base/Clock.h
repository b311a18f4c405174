#pragma once

#include <atomic>
#include <memory>

namespace base {

// The time source of a run loop. Timers fire on `monotonic()`; dates read `wallTime()`.
// The app runs on the real clock, tests on a virtual one that only moves when told.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a clock that never goes back.
    virtual double monotonic() const = 0;
    // Seconds since 1970-01-01 UTC.
    virtual double wallTime() const = 0;
    virtual bool isVirtual() const { return false; }
    // Whether advanceTo moves the clock (RunLoop::advance then fires what falls due on the way).
    virtual bool canAdvance() const { return false; }
    // Moves the clock to `monotonicSeconds`; never backwards.
    virtual void advanceTo(double /*monotonicSeconds*/) { }
};

class RealClock final : public Clock {
public:
    double monotonic() const override;
    double wallTime() const override;
};

// Moves only through RunLoop::advance (or set()). Starts at a fixed date so tests are repeatable.
class VirtualClock final : public Clock {
public:
    // 2026-01-01 00:00:00 UTC.
    static constexpr double kDefaultStart = 1767225600.0;

    explicit VirtualClock(double wallStart = kDefaultStart) : wallStart_(wallStart) {}
    double monotonic() const override { return elapsed_.load(); }
    double wallTime() const override { return wallStart_ + elapsed_.load(); }
    bool isVirtual() const override { return true; }
    bool canAdvance() const override { return true; }
    void advanceTo(double monotonicSeconds) override { set(monotonicSeconds); }

    // Moves the clock to `monotonicSeconds` (never backwards). Timers are fired by the run loop.
    void set(double monotonicSeconds);

private:
    double wallStart_;
    std::atomic<double> elapsed_{0.0};
};

// Real time that can be moved ahead: the clock of a headless run, where a held finger or an animation
// has its seconds at once instead of in real time. Only the loop's time leaps (by every move so far);
// the wall clock stays the real one, since its stamps go to the service and are compared with its own.
class LeapingClock final : public Clock {
public:
    double monotonic() const override { return real_.monotonic() + ahead_.load(); }
    double wallTime() const override { return real_.wallTime(); }
    bool canAdvance() const override { return true; }
    void advanceTo(double monotonicSeconds) override;

private:
    RealClock real_;
    std::atomic<double> ahead_{0.0};
};

// The clock of the main run loop; shorthand for RunLoop::main().clock().
const Clock& clock();

} // namespace base
