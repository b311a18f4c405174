/*
 * Tests that log lines lose their secret values, carry a level tag, respect the minimum level and
 * reach stderr whole when several threads write. The secret keys and the minimum level are global
 * to the process, so the fixture sets the keys before each test and resets both afterwards.
 * Redaction is checked directly on strings first and then through the logging calls, with stderr
 * captured.
 */
#include "base/Log.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class LogTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its environment is there for the
        // whole time the log settings are changed.
        VelmoraTest::SetUp();
        saved_ = base::minimumLogLevel();
        // As a client hands its keys down at start.
        base::setSecretKeys({"s_id", "session_id", "secret_key", "pwd", "new_pwd", "old_pwd", "password",
            "key", "data", "token", "vl_token", "safe_md5", "sign", "secret", "appSecret", "private_key",
            "sms_code", "code", "ak"});
    }
    void TearDown() override
    {
        // The keys are emptied rather than put back, while the level returns to what SetUp saved.
        base::setSecretKeys({});
        base::setMinimumLogLevel(saved_);
        VelmoraTest::TearDown();
    }

private:
    base::LogLevel saved_ = base::LogLevel::Info;
};

TEST_F(LogTest, RedactsSecretValuesInEveryForm)
{
    // Keys match whatever their case. A bare value ends at a space, an ampersand, a semicolon or a
    // line break, so "sign: abc def" keeps def. A quoted value keeps its quotes, and an escaped
    // quote does not end it. An object is replaced as a whole, and the brace inside the string "}"
    // must not be taken for its end. A text cut off before its closing quote is still redacted.
    const std::pair<std::string, std::string> cases[] = {
        {"GET /api?s_id=abc123&page=2", "GET /api?s_id=<redacted>&page=2"},
        {"pwd=p1 new_pwd=p2&old_pwd=p3", "pwd=<redacted> new_pwd=<redacted>&old_pwd=<redacted>"},
        {"body: password=hunter2", "body: password=<redacted>"},
        {"phone=138&sms_code=123456&code=654321", "phone=138&sms_code=<redacted>&code=<redacted>"},
        {"key=abc", "key=<redacted>"},
        {"GET http://h/map/place/v2/search?ak=m4p&output=json",
            "GET http://h/map/place/v2/search?ak=<redacted>&output=json"},
        {"KEY=abc", "KEY=<redacted>"},
        {R"({"token":"abc","name":"bob"})", R"({"token":"<redacted>","name":"bob"})"},
        {R"({"session_id": 12345, "n": 1})", R"({"session_id": <redacted>, "n": 1})"},
        {R"({"data":{"a":[1,2],"b":"}"},"ok":1})", R"({"data":<redacted>,"ok":1})"},
        {R"({"pwd":"a\"b","x":1})", R"({"pwd":"<redacted>","x":1})"},
        {R"({"token":"abc)", R"({"token":"<redacted>)"},
        {R"(body={\"vl_token\":\"t0k\"})", R"(body={\"vl_token\":\"<redacted>\"})"},
        {"appsecret: xyz", "appsecret: <redacted>"},
        {"AppSecret = xyz;", "AppSecret = <redacted>;"},
        {"sign: abc def", "sign: <redacted> def"},
        {"'secret': 'abc'", "'secret': '<redacted>'"},
        {"safe_md5=d41d&private_key=-----BEGIN", "safe_md5=<redacted>&private_key=<redacted>"},
        {"secret_key=abc\nkey = def", "secret_key=<redacted>\nkey = <redacted>"},
        {"中文token=秘密 ok", "中文token=<redacted> ok"},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(base::redact(line), expected);
    }
}

TEST_F(LogTest, LeavesOtherKeysAndBareWordsAlone)
{
    // A key must match as a whole name: monkey and oak merely end in one, data_count and
    // session_idx merely begin with one. A key also needs a separator and a value after it, so
    // "token" alone and the empty "pwd=" stay as they are.
    const char* untouched[] = {
        "monkey=1",
        "data_count=3",
        "session_idx=5&tokens=2",
        "keyboard: shown",
        "the key is here",
        "token",
        "pwd=&name=x",
        R"({"name":"key","data_count":3})",
        "mykey: v",
        "oak=1&akey=2",
        "",
    };
    for (const char* line : untouched)
        EXPECT_EQ(base::redact(line), line);
}

TEST_F(LogTest, RedactsOnlyTheKeysHandedDown)
{
    base::setSecretKeys({});
    EXPECT_EQ(base::redact("pwd=p1&token=t"), "pwd=p1&token=t");
    // Each call replaces the whole set, so pwd is no longer secret once only token is handed down.
    base::setSecretKeys({"token"});
    EXPECT_EQ(base::redact("pwd=p1&token=t"), "pwd=p1&token=<redacted>");
}

TEST_F(LogTest, WritesTaggedRedactedLinesAtOrAboveTheMinimum)
{
    base::setMinimumLogLevel(base::LogLevel::Info);
    testing::internal::CaptureStderr();
    base::log(base::LogLevel::Debug, "hidden");
    // The key and its value arrive as separate arguments, so redaction only works on the joined
    // line, not on each piece.
    base::log(base::LogLevel::Warning, "login failed pwd=", 1234, " tries=", 3);
    base::logLine(base::LogLevel::Error, "boom");
    std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "[WARNING] login failed pwd=<redacted> tries=3\n[ERROR] boom\n");

    base::setMinimumLogLevel(base::LogLevel::Debug);
    testing::internal::CaptureStderr();
    base::log(base::LogLevel::Debug, "shown");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[DEBUG] shown\n");
}

TEST_F(LogTest, LinesFromSeveralThreadsDoNotInterleave)
{
    base::setMinimumLogLevel(base::LogLevel::Info);
    constexpr int kThreads = 4;
    // Four threads with 200 lines each give 800 lines. The tail of 200 characters makes each line
    // long, so that output written in pieces would be likely to mix.
    constexpr int kLines = 200;
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                base::log(base::LogLevel::Info, "thread ", t, " line ", i, " ", std::string(200, 'x'));
        });
    }
    // All threads must finish before the capture is read, or late lines would be missing from it.
    for (auto& thread : threads)
        thread.join();
    std::istringstream output(testing::internal::GetCapturedStderr());
    // Mixed lines break this shape, while lost or split lines show up in the count at the end.
    const std::regex shape(R"(\[INFO\] thread \d line \d+ x{200})");
    int lines = 0;
    for (std::string line; std::getline(output, line); ++lines)
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
    EXPECT_EQ(lines, kThreads * kLines);
}

} // namespace
