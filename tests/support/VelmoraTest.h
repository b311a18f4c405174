#pragma once

#include "base/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velmora::test {

// Every test starts clean: a fresh home folder ($VELMORA_HOME), every shared instance of the process
// fresh (notification centre, defaults, bundle, no windows on a 375 × 667 screen, …), a fresh main
// loop on a virtual clock, and the time zone pinned to Asia/Shanghai.
class VelmoraTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& home() const { return home_; }
    base::RunLoop& loop() { return base::RunLoop::main(); }
    // Moves the virtual clock, firing what falls due.
    void advance(double seconds) { loop().advance(seconds); }
    // Turns the main loop (real time) until `done` holds; fails the test on time-out. The time-out
    // only guards against a hang: under the sanitizers on a busy two-core machine real work (a web
    // engine starting, a picture encoded) takes many times what it takes here.
    bool pumpUntil(const std::function<bool()>& done, double timeout = 60.0);
    // Turns the loop until the client is idle: no background work waiting or running, no transfer
    // active and nothing posted to the loop. A test that asserts nothing more happened waits for
    // this, not for a span of real time.
    void waitUntilIdle();
    // Blocks without turning the loop (what is posted meanwhile stays queued) until `done` holds,
    // looking again at every post and every few milliseconds; fails the test on time-out. For tests
    // that must act between a worker's news and its delivery.
    bool holdUntil(const std::function<bool()>& done, double timeout = 60.0);
    // The client starts again as a new process would, over the same files: every shared instance is
    // forgotten. The home folder, the main loop and its clock stay.
    virtual void restartProcess();

private:
    std::string home_;
};

} // namespace velmora::test
