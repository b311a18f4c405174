/*
 * Checks that BackgroundQueue runs work on a worker thread and posts the completion to the run
 * loop of the thread that called run, where it waits for that loop to turn. A Gate stops a worker
 * at a known point, so the tests can act while work is running or queued without relying on
 * sleeps. The usual order is to start the work, wait for its arrival, act, open the gate and then
 * settle the queue. Cancelling, lanes and the destruction of a busy queue are covered too.
 */
#include "base/BackgroundQueue.h"

#include "base/RunLoop.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using base::BackgroundQueue;
using base::BackgroundTask;

// Work that holds its worker until the test lets it go.
class Gate {
public:
    // May be called once for each Gate: a promise takes a single value, and a second set_value
    // throws.
    void open() { release_.set_value(); }
    // Returns at once if the gate is already open, so it doesn't matter whether open or the worker
    // comes first.
    void waitOpen() const { opened_.wait(); }
    // Blocks until a worker waits at the gate.
    void waitArrived() { arrived_.get_future().wait(); }
    // Called by the work itself before waitOpen. Only one piece of work may arrive at a Gate, and
    // waitArrived may be called only once, because a promise hands out its future a single time.
    void arrive() { arrived_.set_value(); }

private:
    // Must stay declared before opened_, whose initializer takes the future from it.
    std::promise<void> release_;
    std::shared_future<void> opened_ = release_.get_future().share();
    std::promise<void> arrived_;
};

class BackgroundQueueTest : public velmora::test::VelmoraTest {
protected:
    // Lets every completion posted so far run.
    void settle(BackgroundQueue& queue)
    {
        // The order matters: an idle queue has posted its completions, and the single turn that
        // follows runs them. Turning the loop first could miss one.
        queue.waitUntilIdle();
        loop().runOnce(0);
    }
};

TEST_F(BackgroundQueueTest, WorkRunsOffTheMainThreadAndItsResultReachesTheAskingLoop)
{
    auto& queue = BackgroundQueue::shared();
    std::thread::id workThread;
    bool workOnMain = true;
    std::optional<std::string> delivered;
    std::thread::id deliveredOn;
    BackgroundTask task = queue.run(
        [&] {
            workThread = std::this_thread::get_id();
            workOnMain = base::RunLoop::isMainThread();
            return std::string("decoded");
        },
        [&](std::string result) {
            delivered = std::move(result);
            deliveredOn = std::this_thread::get_id();
        });
    // Holds even if the worker has already finished, because the completion can't run before this
    // thread turns its loop.
    EXPECT_TRUE(task.isActive());
    queue.waitUntilIdle();
    EXPECT_FALSE(delivered) << "the completion waits for the loop to turn";
    loop().runOnce(0);

    EXPECT_FALSE(workOnMain);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(delivered, "decoded");
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_FALSE(task.isActive());
}

TEST_F(BackgroundQueueTest, ACompletionGoesBackToTheLoopOfTheThreadThatAsked)
{
    auto& queue = BackgroundQueue::shared();
    std::thread::id askerThread;
    std::thread::id deliveredOn;
    std::thread asker([&] {
        // The asking thread gets a loop of its own before it calls run, so the completion has a
        // place to return to other than the main loop.
        base::RunLoop own;
        askerThread = std::this_thread::get_id();
        bool done = false;
        BackgroundTask task = queue.run([] {},
            [&] {
                deliveredOn = std::this_thread::get_id();
                done = true;
            });
        own.runUntil([&] { return done; }, 60.0);
    });
    asker.join();
    EXPECT_EQ(deliveredOn, askerThread);
    loop().runOnce(0);
}

TEST_F(BackgroundQueueTest, CancellingDropsTheCompletionWhereverTheWorkIs)
{
    // One worker, so the second piece of work waits behind the first.
    BackgroundQueue queue(1);
    // Three of these cancel the first piece of work. BeforeItStarts cancels the second, which the
    // single worker can't begin while the first stands at the gate.
    enum class When { WhileRunning, BeforeItStarts, AfterItFinished, ByDroppingTheTask };
    for (When when :
        {When::WhileRunning, When::BeforeItStarts, When::AfterItFinished, When::ByDroppingTheTask}) {
        SCOPED_TRACE(static_cast<int>(when));
        Gate gate;
        // Set on the worker and read here, hence atomic. The delivered flags are plain because
        // completions run on this thread.
        std::atomic<bool> firstRan = false;
        std::atomic<bool> secondRan = false;
        bool firstDelivered = false;
        bool secondDelivered = false;
        // Kept in an optional so that ByDroppingTheTask can destroy the task while its work is
        // still at the gate.
        auto first = std::make_optional(queue.run(
            [&] {
                gate.arrive();
                gate.waitOpen();
                firstRan = true;
            },
            [&] { firstDelivered = true; }));
        BackgroundTask second = queue.run([&] { secondRan = true; }, [&] { secondDelivered = true; });
        gate.waitArrived();

        switch (when) {
        case When::WhileRunning:
            first->cancel();
            gate.open();
            break;
        case When::BeforeItStarts:
            second.cancel();
            gate.open();
            break;
        case When::AfterItFinished:
            gate.open();
            queue.waitUntilIdle();
            // The completion is already posted but the loop has not turned, so cancelling has to
            // hold back a delivery that is waiting.
            first->cancel();
            break;
        case When::ByDroppingTheTask:
            first.reset();
            gate.open();
            break;
        }
        settle(queue);

        // Exactly one of the two is cancelled in each round, so this flag is also the expected
        // outcome for the second. With BeforeItStarts it is false: the first is delivered, and the
        // second neither runs nor delivers.
        const bool firstCancelled = when != When::BeforeItStarts;
        EXPECT_TRUE(firstRan) << "work already running finishes";
        EXPECT_EQ(firstDelivered, !firstCancelled);
        EXPECT_EQ(secondRan.load(), firstCancelled) << "work not started is dropped";
        EXPECT_EQ(secondDelivered, firstCancelled);
    }
}

TEST_F(BackgroundQueueTest, WorkOfOneLaneRunsOneAtATimeInOrder)
{
    auto& queue = BackgroundQueue::shared();
    base::BackgroundLane lane;
    Gate gate;
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](const std::string& what) {
        std::lock_guard lock(mutex);
        order.push_back(what);
    };
    // Keeps the tasks alive to the end of the test, since a dropped task is cancelled.
    std::vector<BackgroundTask> tasks;
    tasks.push_back(queue.run(lane, [&] {
        gate.arrive();
        gate.waitOpen();
        note("scan 1");
    }));
    tasks.push_back(queue.run(lane, [&] { note("scan 2"); }));
    // Work of no lane overtakes the lane's waiting work on the other worker.
    std::promise<void> otherDone;
    tasks.push_back(queue.run([&] {
        note("other");
        otherDone.set_value();
    }));
    gate.waitArrived();
    // Ends only if another worker runs this work while scan 1 holds its own; with a single worker
    // the test would hang here. It also fixes the expected order, as scan 1 notes itself only
    // after the gate opens.
    otherDone.get_future().wait();
    gate.open();
    settle(queue);
    EXPECT_EQ(order, (std::vector<std::string>{"other", "scan 1", "scan 2"}));
}

TEST_F(BackgroundQueueTest, AQueueGoingAwayWaitsForItsWorkAndDeliversNothing)
{
    auto queue = std::make_unique<BackgroundQueue>(1);
    Gate gate;
    std::atomic<bool> finished = false;
    bool delivered = false;
    BackgroundTask task = queue->run(
        [&] {
            gate.arrive();
            gate.waitOpen();
            finished = true;
        },
        [&] { delivered = true; });
    gate.waitArrived();
    // Destroying the queue waits for the running work, and that work waits for the gate opened
    // below. On this thread the reset would therefore never return.
    std::thread closer([&] { queue.reset(); });
    // The queue has given the task up before the work ends.
    while (task.isActive())
        std::this_thread::yield();
    gate.open();
    closer.join();
    loop().runOnce(0);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(task.isActive());
}

} // namespace
