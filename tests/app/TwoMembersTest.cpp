// Two members on one stand-in, each in a client of their own: the client itself as two child processes,
// each on a home folder of its own, headless, playing a tour of its own against the in-process stand-in
// with the sample community. They run side by side; each waits on screen for what the other does, so
// neither tour depends on how fast the other runs.
#include "ClientProcess.h"
#include "support/ServiceTest.h"

#include "base/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmora::test {
namespace {

// Only a guard against a hang: two clients under the sanitizers on a busy two-core machine.
constexpr auto kLimit = std::chrono::minutes(10);

class Member {
public:
    Member(const std::string& home, const std::string& service, const std::string& chatPort, const char* tour)
        : home_(home)
    {
        base::createFolder(home);
        client_ = std::make_unique<ClientProcess>(home,
            std::vector<std::string>{"--service", service, "--chat-port", chatPort, "--headless", "--tour",
                std::string(VELMORA_SOURCE_DIR) + "/tests/app/tours/" + tour, "--screenshots", pictures(),
                "--wait-scale", "3"},
            home + "/client.log");
    }
    bool started() const { return client_->started(); }
    bool running() { return client_->running(); }
    // Ended, and not well.
    bool failed() { return !client_->running() && client_->close() != 0; }
    // Its exit status once ended (1 when a step failed), -1 when it had to be ended.
    int close() { return client_->close(); }
    std::string log() const { return base::readFile(home_ + "/client.log").value_or(""); }
    std::string pictures() const { return home_ + "/screenshots"; }

private:
    std::string home_;
    std::unique_ptr<ClientProcess> client_;
};

class TwoMembersTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    }

    std::unique_ptr<Member> start(const std::string& name, const char* tour)
    {
        auto member = std::make_unique<Member>(
            home() + "/" + name, server().hostPort(), std::to_string(chatServer().port()), tour);
        EXPECT_TRUE(member->started()) << name;
        return member;
    }
};

// 苏苏 (20004) praises and replies to 山风's (20002) post and writes to him from his page; 山风 finds
// the message in his conversations and in the conversation, the reply and the praise in his message
// centre, and answers; 苏苏 sees the answer in the conversation she left open. Each screen shows it as
// the other acted: no one refreshes by hand, so the clients' own polling brings it.
TEST_F(TwoMembersTest, TwoMembersSeeEachOthersMessagesRepliesAndPraises)
{
    auto writer = start("writer", "two-members-a.json");
    auto author = start("author", "two-members-b.json");

    // A client that ended with a failed step leaves the other waiting for it in vain: both end then.
    const auto end = std::chrono::steady_clock::now() + kLimit;
    while ((writer->running() || author->running()) && !writer->failed() && !author->failed()
        && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(writer->close(), 0) << writer->log();
    EXPECT_EQ(author->close(), 0) << author->log();

    for (const char* picture : {"01-sent", "02-answered"})
        EXPECT_TRUE(base::fileExists(writer->pictures() + "/" + picture + ".png")) << picture;
    for (const char* picture :
        {"01-conversations", "02-conversation", "03-message-centre", "04-comments", "05-praises"})
        EXPECT_TRUE(base::fileExists(author->pictures() + "/" + picture + ".png")) << picture;
}

} // namespace
} // namespace velmora::test
