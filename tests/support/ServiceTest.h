#pragma once

#include "standin/StandinServer.h"
#include "support/VelmoraTest.h"

#include <memory>
#include <string>

namespace velmora::test {

// VelmoraTest with a fresh stand-in service on a free 127.0.0.1 port: every HTTP address in the
// bundle's "VelmoraServices" points at it (each path prefix kept), so the client under test talks to
// it. Tests script its replies through server() and read back what it received.
class ServiceTest : public VelmoraTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Also points the new bundle at the stand-in again.
    void restartProcess() override;

    standin::Server& server() { return *server_; }
    // Turns the loop until the client is idle: no transfer active and nothing posted to the loop. A
    // test that asserts nothing more was sent waits for this, not for a span of real time.
    void waitUntilIdle();
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;

private:
    std::unique_ptr<standin::Server> server_;
};

} // namespace velmora::test
