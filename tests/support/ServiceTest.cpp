#include "support/ServiceTest.h"

#include "base/Log.h"
#include "base/RunLoop.h"
#include "core/net/ApiUrl.h"

namespace velmora::test {

void ServiceTest::SetUp()
{
    VelmoraTest::SetUp();
    if (HasFatalFailure())
        return;
    // As the client's start does: nothing it logs shows a secret.
    base::setSecretKeys(ApiUrl::secretKeys());
    server_ = std::make_unique<standin::Server>();
    ASSERT_TRUE(server_->start("127.0.0.1", 0)) << "cannot start the stand-in service";

    ApiUrl::setServiceHost(server_->hostPort());
}

void ServiceTest::TearDown()
{
    // Transfers still running fail at once instead of waiting for a time-out.
    if (server_)
        server_->stop();
    VelmoraTest::TearDown();
    server_.reset();
}

void ServiceTest::restartProcess()
{
    VelmoraTest::restartProcess();
    if (server_)
        ApiUrl::setServiceHost(server_->hostPort());
}

std::string ServiceTest::baseUrl() const
{
    return "http://" + server_->hostPort();
}

} // namespace velmora::test
