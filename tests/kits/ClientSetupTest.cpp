/*
 * Runs the shared kit clients through start-up, login and payment calls and checks what they leave
 * behind: console text, the common call log and their own state. The fixture lowers the minimum
 * log level to Debug, so debug messages count in the console checks too. The clients are reached
 * through shared(), so settings made by one call are seen by the next. The order test compares the
 * whole call log, so it needs a log that is empty when the test begins.
 */
#include "base/Log.h"
#include "kits/Alipay.h"
#include "kits/Analytics.h"
#include "kits/CrashReporter.h"
#include "kits/KitCalls.h"
#include "kits/PushClient.h"
#include "kits/Sharing.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ClientSetupTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // Read before the change below, so that TearDown puts back the level that was in force
        // when the test began.
        previousLevel_ = base::minimumLogLevel();
        base::setMinimumLogLevel(base::LogLevel::Debug);
    }
    void TearDown() override
    {
        // The minimum level is global; left at Debug it would carry over into whatever test runs
        // next.
        base::setMinimumLogLevel(previousLevel_);
        VelmoraTest::TearDown();
    }

private:
    base::LogLevel previousLevel_ = base::LogLevel::Info;
};

TEST_F(ClientSetupTest, KeysSecretsAndTokensNeverReachTheConsole)
{
    // Text that must not turn up in the captured output. 0badc0de is the hex spelling of the four
    // raw bytes given to registerDeviceToken below, so a token printed as hex is caught as well.
    const std::vector<std::string> secrets = {"3f9a6c1e8b2d", "318845226", "7c488b994084e36ea785186c8846a540",
        "kR5sD8qY5sT1wZ9v", "VM8K2Q7RX4TA", "900041827", "0badc0de", "out_trade_no", "member-message"};
    // Capturing starts before the first call; text written earlier would not be searched.
    testing::internal::CaptureStderr();
    kits::Sharing::shared().registerApp("3f9a6c1e8b2d");
    kits::Sharing::shared().connectSinaWeibo(
        "318845226", "7c488b994084e36ea785186c8846a540", "https://r.example");
    kits::Sharing::shared().connectQQ("1106218473", "kR5sD8qY5sT1wZ9v");
    kits::Sharing::shared().handleOpenURL("tencent1106218473://qzapp?access_token=kR5sD8qY5sT1wZ9v");
    kits::Analytics::shared().setChannel("tolvex_10001");
    kits::Analytics::shared().startWithAppkey("VM8K2Q7RX4TA");
    kits::Analytics::shared().event("onGameLogin", {{"uid", "member-message"}});
    kits::CrashReporter::shared().startWithAppId("900041827");
    kits::PushClient::shared().registerDeviceToken(std::string("\x0b\xad\xc0\xde", 4));
    // %3D is an encoded equals sign, so result reads out_trade_no=42 once decoded. The status 9000
    // may be printed, and is expected further down, while the order text may not.
    kits::Alipay::shared().processOrderWithPaymentResult(
        "velmora10001://safepay/?result=out_trade_no%3D42&resultStatus=9000", nullptr);
    std::string console = testing::internal::GetCapturedStderr();

    for (const auto& secret : secrets)
        EXPECT_EQ(console.find(secret), std::string::npos) << secret << " leaked:\n" << console;
    // The calls are still announced, with what can be shown.
    for (const char* shown : {"connectSinaWeibo", "startWithAppkey", "startWithAppId", "registerDeviceToken",
             "tolvex_10001", "onGameLogin", "9000", "QQ"})
        EXPECT_NE(console.find(shown), std::string::npos) << shown << " missing:\n" << console;
}

TEST_F(ClientSetupTest, CallsAcrossClientsKeepTheirOrder)
{
    kits::PushClient::shared().setupWithOption(base::Json::object());
    kits::Sharing::shared().registerApp("3f9a6c1e8b2d");
    kits::Analytics::shared().setChannel("tolvex_10001");
    kits::Analytics::shared().startWithAppkey("VM8K2Q7RX4TA");
    kits::Analytics::shared().setCrashReportEnabled(false);
    kits::CrashReporter::shared().setLogLevel(4);
    kits::CrashReporter::shared().setPrintToConsole(true);
    kits::CrashReporter::shared().startWithAppId("900041827");

    std::vector<std::string> order;
    // Kit and name joined give one string a call, so a single comparison catches a missing, extra
    // or swapped call across clients.
    for (const auto& call : kits::CallLog::all())
        order.push_back(call.kit + "." + call.name);
    EXPECT_EQ(order,
        (std::vector<std::string>{"PushClient.setupWithOption", "Sharing.registerApp", "Analytics.setChannel",
            "Analytics.startWithAppkey", "Analytics.setCrashReportEnabled", "CrashReporter.setLogLevel",
            "CrashReporter.setPrintToConsole", "CrashReporter.startWithAppId"}));
    EXPECT_EQ(kits::Analytics::shared().channel(), "tolvex_10001");
    EXPECT_TRUE(kits::Analytics::shared().isStarted());
    EXPECT_FALSE(kits::Analytics::shared().isCrashReportEnabled());
    EXPECT_TRUE(kits::CrashReporter::shared().isStarted());
}

TEST_F(ClientSetupTest, CrashLoggerKeepsLinesUpToItsLevelAndPrintsOnlyWhenAsked)
{
    auto& reporter = kits::CrashReporter::shared();
    reporter.setLogLevel(kits::CrashReporter::Debug);
    reporter.setPrintToConsole(false);
    testing::internal::CaptureStderr();
    // Verbose is more detailed than the Debug level set above, so this line must not be stored.
    // The next one is stored but not printed.
    reporter.log(kits::CrashReporter::Verbose, "", "too chatty");
    reporter.log(kits::CrashReporter::Debug, "net", "kept quietly");
    std::string quiet = testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet.find("kept quietly"), std::string::npos);
    // Stops the test on a wrong count, since the next line reads element 0.
    ASSERT_EQ(reporter.logs().size(), 1u);
    EXPECT_EQ(reporter.logs()[0].text, "kept quietly");

    reporter.setPrintToConsole(true);
    testing::internal::CaptureStderr();
    reporter.log(kits::CrashReporter::Error, "net", "printed");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("printed"), std::string::npos);
}

} // namespace
