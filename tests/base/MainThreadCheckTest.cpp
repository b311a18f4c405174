#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using MainThreadCheckDeathTest = velmora::test::VelmoraTest;

// A call that belongs to the main loop, made from a worker, stops a debug build with the call's name.
TEST_F(MainThreadCheckDeathTest, MainLoopCallsFromAWorkerStopTheProcess)
{
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds only";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"NotificationCenter::post", [] { base::NotificationCenter::defaultCenter().post("anything"); }},
        {"RunLoop::after", [] { base::RunLoop::main().after(1, [] {}); }},
        {"RunLoop::schedule", [] { auto timer = base::RunLoop::main().schedule(1, false, [] {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fromWorker = [&c] { std::thread(c.call).join(); };
        EXPECT_DEATH(fromWorker(), std::string(c.name) + " called off its loop's thread");
        // Posting is the way across, and stays allowed.
        std::thread([] { base::RunLoop::main().post([] {}); }).join();
        c.call();
    }
}

} // namespace
