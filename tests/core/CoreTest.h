#pragma once

#include "core/NetRequest.h"
#include "core/QLLocalizable.h"
#include "core/SQLDataBase.h"

#include "base/UserDefaults.h"
#include "kits/CrashReporter.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "support/ServiceTest.h"
#include "support/VelmoraTest.h"

namespace velmora::test {

// The process-wide state of the service core, forgotten between tests.
inline void resetCoreState()
{
    base::UserDefaults::resetStandard();
    QLLocalizable::reset();
    kits::CrashReporter::resetShared();
    net::Reachability::resetShared();
    NetRequest::setTimeoutForTesting(0);
    SQLDataBase::setSaveHookForTesting({});
}

class CoreTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        resetCoreState();
    }
    void TearDown() override
    {
        resetCoreState();
        VelmoraTest::TearDown();
    }
};

class CoreServiceTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        resetCoreState();
    }
    void TearDown() override
    {
        // Nothing of this test may be delivered into the next one.
        net::HttpClient::resetShared();
        resetCoreState();
        ServiceTest::TearDown();
    }
};

} // namespace velmora::test
