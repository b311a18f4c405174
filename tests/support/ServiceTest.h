#pragma once

#include "standin/ChatServer.h"
#include "standin/StandinServer.h"
#include "support/VelmoraTest.h"

#include <memory>
#include <string>

namespace velmora::test {

// VelmoraTest with a fresh stand-in service on a free 127.0.0.1 port: every HTTP address in the
// bundle's "VelmoraServices" points at it (each path prefix kept), and the chat port at its chat
// server, so the client under test talks to it. Tests script its replies through server() and read back what
// it received.
class ServiceTest : public VelmoraTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Also points the new bundle at the stand-in again.
    void restartProcess() override;

    standin::Server& server() { return *server_; }
    // The chat server, on a free port of its own that the bundle's "chat_port" names; it takes the
    // sessions server() issued.
    standin::ChatServer& chatServer() { return *chat_; }
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    // Points the main bundle at the stand-in again, after a test put a bundle of its own in place (a
    // language of long words).
    void pointAtStandIn();

private:
    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<standin::ChatServer> chat_;
};

} // namespace velmora::test
