#pragma once

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "support/ServiceTest.h"

#include "base/Bundle.h"

namespace velmora::test {

// The stand-in serves the sample community (its short links among it) to member 20001, signed in,
// in Chinese.
class SampleSiteTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        server().loadSample(base::Bundle::main().folder() + "/sample");
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }
};

} // namespace velmora::test
