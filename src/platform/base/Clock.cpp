/*
 * Reads the system's steady and wall clocks and moves the adjustable clocks, forward only.
 */
#include "base/Clock.h"

#include "base/RunLoop.h"

#include <chrono>

namespace base {

double RealClock::monotonic() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::wallTime() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void VirtualClock::set(double monotonicSeconds)
{
    if (monotonicSeconds > elapsed_.load())
        elapsed_.store(monotonicSeconds);
}

void LeapingClock::advanceTo(double monotonicSeconds)
{
    // Measured from the time already leapt to, so leaps add up: at 10 with 4 ahead, advancing to
    // 15 makes it 9 ahead.
    const double gap = monotonicSeconds - monotonic();
    if (gap > 0)
        ahead_.store(ahead_.load() + gap);
}

const Clock& clock()
{
    return RunLoop::main().clock();
}

} // namespace base
