#pragma once

#include "base/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velmora::test {

// Every test starts clean: a fresh home folder ($VELMORA_HOME), a fresh main loop on a virtual
// clock, a fresh notification centre, defaults and bundle, no windows on a 375 × 667 screen, and the
// time zone pinned to Asia/Shanghai.
class VelmoraTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& home() const { return home_; }
    base::RunLoop& loop() { return base::RunLoop::main(); }
    // Moves the virtual clock, firing what falls due.
    void advance(double seconds) { loop().advance(seconds); }
    // Turns the main loop (real time) until `done` holds; fails the test on time-out.
    bool pumpUntil(const std::function<bool()>& done, double timeout = 5.0);

    // Forgets the process-wide clients of the platform layer (push, sharing, analytics …).
    static void resetPlatformClients();

private:
    static void resetInterface();
    std::string home_;
};

} // namespace velmora::test
