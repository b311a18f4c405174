#include "support/ServiceTest.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"

namespace velmora::test {

void ServiceTest::SetUp()
{
    VelmoraTest::SetUp();
    if (HasFatalFailure())
        return;
    server_ = std::make_unique<standin::Server>();
    ASSERT_TRUE(server_->start("127.0.0.1", 0)) << "cannot start the stand-in service";

    base::Bundle::main().setServiceHost(server_->hostPort());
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
        base::Bundle::main().setServiceHost(server_->hostPort());
}

std::string ServiceTest::baseUrl() const
{
    return "http://" + server_->hostPort();
}

} // namespace velmora::test
