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
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;

private:
    std::unique_ptr<standin::Server> server_;
};

} // namespace velmora::test
