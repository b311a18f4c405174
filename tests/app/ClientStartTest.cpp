#include "ClientStart.h"
#include "base/Log.h"
#include "support/UIDriver.h"

#include <gtest/gtest.h>

namespace {

using ClientStartTest = velmora::test::UITest;

// The platform names no key of the client's: the start hands them down before anything is logged.
TEST_F(ClientStartTest, HandsTheLogTheClientsSecretKeys)
{
    base::setSecretKeys({});
    ASSERT_EQ(base::redact("s_id=abc"), "s_id=abc");
    ClientStart::prepare();
    EXPECT_EQ(base::redact("GET /api?s_id=abc&page=2&vl_token=t0k"),
        "GET /api?s_id=<redacted>&page=2&vl_token=<redacted>");
    EXPECT_EQ(base::redact(R"({"pwd":"p","name":"bob"})"), R"({"pwd":"<redacted>","name":"bob"})");
}

} // namespace
