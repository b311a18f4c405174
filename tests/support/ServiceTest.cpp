#include "support/ServiceTest.h"

#include "base/Bundle.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "core/net/ApiUrl.h"

namespace velmora::test {

void ServiceTest::SetUp()
{
    VelmoraTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here.
    if (HasFatalFailure())
        return;
    // As the client's start does: nothing it logs shows a secret.
    base::setSecretKeys(ApiUrl::secretKeys());
    server_ = std::make_unique<standin::Server>();
    ASSERT_TRUE(server_->start("127.0.0.1", 0)) << "cannot start the stand-in service";
    chat_ = std::make_unique<standin::ChatServer>([server = server_.get()](const std::string& session) {
        return !server->sessionUser(session).empty();
    });
    ASSERT_TRUE(chat_->start("127.0.0.1", 0)) << "cannot start the stand-in chat server";
    pointAtStandIn();
}

void ServiceTest::pointAtStandIn()
{
    ApiUrl::setServiceHost(server_->hostPort());
    auto& bundle = base::Bundle::main();
    // The whole value is read, changed and written back, so the other entries keep their values.
    base::Json services = bundle.infoValue("VelmoraServices");
    services["chat_port"] = chat_->port();
    bundle.setInfoValue("VelmoraServices", std::move(services));
}

void ServiceTest::TearDown()
{
    // Transfers still running fail at once instead of waiting for a time-out.
    if (server_)
        server_->stop();
    if (chat_)
        chat_->stop();
    VelmoraTest::TearDown();
    // The chat server's session check holds a bare pointer to the service, so the chat server goes
    // first.
    chat_.reset();
    server_.reset();
}

void ServiceTest::restartProcess()
{
    VelmoraTest::restartProcess();
    if (server_ && chat_)
        pointAtStandIn();
}

std::string ServiceTest::baseUrl() const
{
    return "http://" + server_->hostPort();
}

} // namespace velmora::test
