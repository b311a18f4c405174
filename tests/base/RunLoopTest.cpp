/*
 * Drives timers, posted tasks and notifications and records what runs, in which order and when.
 * Timer tests on the fixture's loop move its clock by hand with advance, so times compare exactly;
 * two tests build their own loop, one waiting in real time and one on a clock that can leap. Timer
 * and observer tokens own what they stand for, so the tests keep them in variables for as long as
 * the callback should stay alive. The notification tests use the shared default center.
 */
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "support/VelmoraTest.h"

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using velmora::test::VelmoraTest;

class RunLoopTest : public VelmoraTest {
protected:
    std::vector<std::string> fired;
    std::vector<double> times;
    // Reads the clock inside the callback, so the time noted is the one the loop shows while
    // firing, not the target of the advance.
    void record(const std::string& name)
    {
        fired.push_back(name);
        times.push_back(loop().now());
    }
};

TEST_F(RunLoopTest, TimersFireInDueOrderUnderTheVirtualClock)
{
    // Scheduled out of order on purpose: due time decides, and b1 and b2, both due at 2, fire in
    // the order they were scheduled.
    auto c = loop().schedule(3, false, [&] { record("c"); });
    auto a = loop().schedule(1, false, [&] { record("a"); });
    auto b1 = loop().schedule(2, false, [&] { record("b1"); });
    auto b2 = loop().schedule(2, false, [&] { record("b2"); });
    loop().after(2.5, [&] { record("delayed"); });

    // Stops just short of the first timer at 1. The next advance passes all five, and the clock
    // ends at its target, 0.999 + 10, not at the last due time.
    advance(0.999);
    EXPECT_TRUE(fired.empty());
    advance(10);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b1", "b2", "delayed", "c"}));
    EXPECT_EQ(times, (std::vector<double>{1, 2, 2, 2.5, 3}));
    EXPECT_FALSE(a.isValid());
    EXPECT_DOUBLE_EQ(loop().now(), 10.999);
}

TEST_F(RunLoopTest, RepeatingTimerFiresEveryIntervalUntilInvalidated)
{
    // Declared before it is scheduled so that the callback can capture it by reference and
    // invalidate it.
    base::Timer timer;
    timer = loop().schedule(1.5, true, [&] {
        record("tick");
        if (fired.size() == 3)
            timer.invalidate(); // a timer may invalidate itself while firing
    });
    // Without the invalidation, 100 seconds would hold 66 ticks of 1.5 seconds.
    advance(100);
    EXPECT_EQ(times, (std::vector<double>{1.5, 3, 4.5}));
    EXPECT_FALSE(timer.isValid());
}

TEST_F(RunLoopTest, TimersAddedAndInvalidatedWhileFiring)
{
    base::Timer victim = loop().schedule(2, false, [&] { record("victim"); });
    // Lives outside the callback that fills it. A token local to the callback would be destroyed
    // on return and end its timer before it was due.
    base::Timer added;
    auto first = loop().schedule(1, false, [&] {
        record("first");
        victim.invalidate();
        // Due within the same advance: fires after the current one, at its own time.
        added = loop().schedule(0.5, false, [&] { record("added"); });
        loop().post([&] { record("posted"); });
    });
    advance(5);
    // The posted task runs while the clock still reads 1, before it moves on. The added timer
    // counts its 0.5 from the firing at 1, not from the advance's target of 5, so it is due at
    // 1.5.
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "posted", "added"}));
    EXPECT_EQ(times, (std::vector<double>{1, 1, 1.5}));
}

TEST_F(RunLoopTest, DestroyingTheTokenStopsTheTimer)
{
    {
        // The token leaves scope after ticks at 1 and 2, so the next ten seconds add none.
        auto timer = loop().schedule(1, true, [&] { record("tick"); });
        advance(2);
    }
    advance(10);
    EXPECT_EQ(fired.size(), 2u);

    auto moved = loop().schedule(1, false, [&] { record("moved"); });
    // Moving hands the timer over. Assigning a new timer to owner then ends the moved one before
    // it is due, so just one more name is recorded.
    base::Timer owner = std::move(moved);
    owner = loop().schedule(3, false, [&] { record("replacement"); }); // the old one ends
    advance(5);
    EXPECT_EQ(fired.back(), "replacement");
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(RunLoopTest, FireRunsNowAndEndsAOneShot)
{
    auto timer = loop().schedule(10, false, [&] { record("fired"); });
    // Runs the callback without moving the clock. The one-shot is then spent, and passing its due
    // time of 10 does not run it again.
    timer.fire();
    EXPECT_FALSE(timer.isValid());
    advance(20);
    EXPECT_EQ(fired, (std::vector<std::string>{"fired"}));
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnTheLoopThread)
{
    std::optional<std::thread::id> ranOn;
    std::thread worker([&] { loop().post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first means the task is already queued and ranOn can be read without a race. It is
    // still empty, since post queues the task and does not run it on the calling thread.
    worker.join();
    EXPECT_FALSE(ranOn);
    pumpUntil([&] { return ranOn.has_value(); });
    EXPECT_EQ(*ranOn, std::this_thread::get_id());
    EXPECT_TRUE(base::RunLoop::isMainThread());
}

TEST_F(RunLoopTest, RunStopsFromATask)
{
    int turns = 0;
    // Posted before run, because run returns only once something stops it.
    loop().post([&] {
        ++turns;
        loop().stop();
    });
    loop().run();
    EXPECT_EQ(turns, 1);
}

TEST_F(RunLoopTest, RealClockTimersFire)
{
    base::RunLoop real;
    bool done = false;
    auto timer = real.schedule(0.01, false, [&] { done = true; });
    EXPECT_TRUE(real.runUntil([&] { return done; }, 2.0));
}

// A headless run's clock: real time, moved ahead at once by advance, which fires what falls due on the
// way in order; timers past the target stay for later, and real time goes on from where it leapt. The
// wall clock, whose stamps the service compares with its own, does not leap.
TEST_F(RunLoopTest, ALeapingClockAdvancesAtOnceAndRunsOnInRealTime)
{
    // The test keeps its own pointer to the clock to read the wall time and to call advanceTo past
    // the loop.
    auto clock = std::make_shared<base::LeapingClock>();
    base::RunLoop leaping(clock);
    std::vector<std::string> order;
    auto first = leaping.schedule(100, false, [&] { order.push_back("100 s"); });
    auto second = leaping.schedule(200, false, [&] { order.push_back("200 s"); });
    auto soon = leaping.schedule(50, false, [&] { order.push_back("50 s"); });
    const double start = leaping.now();
    const double wallStart = clock->wallTime();

    leaping.advance(150);
    EXPECT_EQ(order, (std::vector<std::string>{"50 s", "100 s"}));
    // Bounds rather than equal values, since real time also passes while the test runs.
    EXPECT_GE(leaping.now() - start, 150);
    EXPECT_LT(clock->wallTime() - wallStart, 100);
    // Never backwards.
    const double leapt = leaping.now();
    clock->advanceTo(leapt - 60);
    EXPECT_GE(leaping.now(), leapt);

    bool ticked = false;
    auto tick = leaping.schedule(0.01, false, [&] { ticked = true; });
    EXPECT_TRUE(leaping.runUntil([&] { return ticked; }, 5));
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(RunLoopTest, ObserverWhoseTokenDiedIsNotCalled)
{
    auto& center = base::NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    // Declared ahead of the first observer, whose callback resets it by reference.
    base::ObserverToken second;
    auto first = center.addObserver("n", [&](const base::Notification& n) {
        calls.push_back("first:" + (n.userInfo.is_object() ? n.userInfo.value("k", std::string()) : std::string()));
        second.reset(); // removed during delivery: not called afterwards
    });
    second = center.addObserver("n", [&](const base::Notification&) { calls.push_back("second"); });
    {
        auto dead = center.addObserver("n", [&](const base::Notification&) { calls.push_back("dead"); });
    }
    auto other = center.addObserver("other", [&](const base::Notification&) { calls.push_back("other"); });

    // Only this post carries user info, so the second one records "first:" with nothing after it.
    center.post("n", {}, base::Json{{"k", "v"}});
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"first:v", "first:"}));
}

TEST_F(RunLoopTest, NotificationCarriesItsObject)
{
    auto& center = base::NotificationCenter::defaultCenter();
    std::string seen;
    auto token = center.addObserver("login", [&](const base::Notification& n) {
        // The pointer is tested before use because a notification may carry no JSON object.
        if (auto* reply = n.jsonObject())
            seen = (*reply)["msg"].get<std::string>();
    });
    center.post("login", base::Json{{"msg", "ok"}});
    EXPECT_EQ(seen, "ok");
}

} // namespace
