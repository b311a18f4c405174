// The client itself, started as a child process on a home folder of its own against the in-process
// stand-in and driven by tour files, is killed while a post waits for its attachment or while the
// post's request runs, and started again on the same home. A run that must send nothing more ends its
// tour with a picture, which the client writes once no transfer runs: the test reads the stand-in's
// counts after that, never after a span of time.
#include "ClientProcess.h"
#include "support/Display.h"
#include "support/ServiceTest.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velmora::test {
namespace {

constexpr const char* kNewPost = "lbbs/new_post_plus";
constexpr const char* kUpload = "upload/files";
constexpr const char* kChannelPosts = "lbbs/new_bbs_posts2";
// The channel and title of the post the tours write.
constexpr const char* kChannel = "101";
constexpr const char* kSubject = "后台发送的报名帖";
constexpr long long kUploadedId = 6000000123LL;
// The real clock: how long a step of a child may take before the test gives up on it. A child under
// the sanitizers on a busy two-core machine takes tens of seconds to launch; passing steps never wait.
constexpr double kPollLimit = 120;

std::string tour(const char* name)
{
    return std::string(VELMORA_SOURCE_DIR) + "/tests/app/tours/" + name;
}

// One client process on `home`, playing `tourFile` against `service`; its runs on the same home write
// one log.
class Client : public ClientProcess {
public:
    Client(const std::string& home, const std::string& service, const std::string& tourFile)
        : ClientProcess(home,
            {"--service", service, "--headless", "--tour", tourFile, "--screenshots", home + "/screenshots"},
            home + "/client.log", Log::Append)
        , log_(home + "/client.log")
    {
    }
    std::string log() const { return base::readFile(log_).value_or(""); }

private:
    std::string log_;
};

// Holds the stand-in's answers to a route until opened; never longer than a minute, so a test that
// fails cannot keep the server from stopping.
class Gate {
public:
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

class BackgroundSendRestartTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        VELMORA_REQUIRE_DISPLAY();
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
        clientHome = home() + "/client";
        // The file the member attaches, already among the downloaded files.
        ASSERT_TRUE(base::createFolder(clientHome + "/Library/Caches/download"));
        ASSERT_TRUE(base::writeFileAtomically(
            clientHome + "/Library/Caches/download/报名表.pdf", "%PDF-1.4\n" + std::string(2000, 'x')));
        server().on(kUpload, [this](const standin::Request& request) {
            uploadGate.pass();
            long long bytes = 0;
            for (const auto& part : request.files)
                if (part.name == "file")
                    bytes = static_cast<long long>(part.content.size());
            return standin::Reply::json({{"ret", 1}, {"msg", "上传成功"},
                {"list", base::Json::array({{{"id", kUploadedId}, {"file_size", bytes}}})}});
        });
    }

    void TearDown() override
    {
        uploadGate.open();
        ServiceTest::TearDown();
    }

    std::unique_ptr<Client> start(const char* tourName)
    {
        auto client = std::make_unique<Client>(clientHome, server().hostPort(), tour(tourName));
        EXPECT_TRUE(client->started());
        return client;
    }

    // The background-send record in the client's user defaults, as written to its file.
    std::optional<base::Json> record() const
    {
        const auto text = base::readFile(clientHome + "/Library/Preferences/velmora.defaults.json");
        const auto all = text ? base::parseJson(*text) : std::nullopt;
        const base::Json* stored = all && all->is_object() ? base::find(*all, "PostingDataName") : nullptr;
        // On disk each key holds {"v": value}.
        const base::Json* found = stored && stored->is_object() ? base::find(*stored, "v") : nullptr;
        return found && found->is_object() ? std::optional<base::Json>(*found) : std::nullopt;
    }
    bool recordWaiting() const
    {
        const auto found = record();
        return found && base::boolValue(*found, "backgroundtosend");
    }
    bool recordSending() const
    {
        const auto found = record();
        return found && !base::boolValue(*found, "backgroundtosend");
    }
    // The client has written the tour's closing picture: what it had to send is sent.
    bool idle() const { return base::fileExists(clientHome + "/screenshots/01-idle.png"); }

    // The stand-in holds back its answer to the first new post, so the client is killed while that
    // request runs; with `publish` the post is made all the same. Later posts are answered at once.
    void holdFirstPost(bool publish)
    {
        server().on(kNewPost, [this, publish](const standin::Request& request) {
            const bool first = newPosts++ == 0;
            std::optional<standin::Reply> reply;
            if (!first || publish)
                reply = server().sampleAnswer(request);
            if (!reply)
                reply = standin::Reply::json({{"ret", 1}, {"post_id", 1}});
            if (first)
                reply->hold = std::make_shared<standin::Hold>();
            return *reply;
        });
    }
    // How many posts of the tours' title the stand-in's channel holds.
    size_t postsInChannel()
    {
        standin::Request list;
        list.api = true;
        list.method = "GET";
        list.query = {{"action", kChannelPosts}, {"id", kChannel}, {"begin", "0"}, {"plen", "100"}};
        const auto reply = server().sampleAnswer(list);
        const auto body = reply ? base::parseJson(reply->body) : std::nullopt;
        const base::Json* posts = body ? base::find(*body, "list") : nullptr;
        size_t count = 0;
        if (posts && posts->is_array())
            for (const auto& post : *posts)
                count += base::stringValue(post, "subject") == kSubject;
        return count;
    }

    // Polls on the real clock; the stand-in answers on its own threads meanwhile.
    bool poll(const std::function<bool()>& done, const Client& client, const std::string& what)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPollLimit);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const auto found = record();
        ADD_FAILURE() << "not within " << kPollLimit << " s: " << what
                      << "\nrecord: " << (found ? base::toJsonString(*found) : "none") << "\nclient:\n"
                      << client.log();
        return false;
    }

    std::string clientHome;
    Gate uploadGate;
    std::atomic<int> newPosts{0};
};

std::string fileTag()
{
    // 2,009 bytes are 0 MiB when printed whole.
    return "[file:" + std::to_string(kUploadedId) + ":0]";
}

// Killed while the post waits for its attachment: the next launch asks about the upload, and
// "重新上传" sends the post once, with the new file's tag.
TEST_F(BackgroundSendRestartTest, KilledWhileWaitingTheUploadAgainSendsThePostOnce)
{
    {
        auto first = start("background-send.json");
        ASSERT_TRUE(poll([this] { return recordWaiting(); }, *first, "the record waits"));
        EXPECT_EQ(server().requests(kUpload).size(), 1u);
        first->kill();
    }
    EXPECT_TRUE(server().requests(kNewPost).empty());
    ASSERT_TRUE(recordWaiting());

    uploadGate.open();
    auto second = start("background-send-upload-again.json");
    ASSERT_TRUE(
        poll([this] { return !record() && idle(); }, *second, "the post is sent and the client idle"));
    const auto sent = server().requests(kNewPost);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("content"), "报名表见附件。" + fileTag());
    EXPECT_EQ(sent[0].param("subject"), "后台发送的报名帖");
    EXPECT_EQ(server().requests(kUpload).size(), 2u);
    EXPECT_TRUE(second->running());
}

// Killed after the post's request reached the service and the post was made: the next launch finds it
// among the channel's newest posts, reports it published and sends nothing again.
TEST_F(BackgroundSendRestartTest, KilledAfterThePostWasMadeReportsItPublished)
{
    holdFirstPost(true);
    {
        auto first = start("background-send.json");
        ASSERT_TRUE(poll([this] { return recordWaiting(); }, *first, "the record waits"));
        uploadGate.open();
        ASSERT_TRUE(poll([this] { return recordSending() && postsInChannel() == 1; }, *first,
            "the post is made while its answer is held"));
        EXPECT_EQ(server().requests(kNewPost)[0].param("content"), "报名表见附件。" + fileTag());
        first->kill();
    }
    ASSERT_TRUE(recordSending());

    auto second = start("background-send-published.json");
    ASSERT_TRUE(poll([this] { return !record() && idle(); }, *second, "the post is reported published"));
    EXPECT_FALSE(server().requests(kChannelPosts).empty());
    EXPECT_EQ(server().requests(kNewPost).size(), 1u);
    EXPECT_EQ(postsInChannel(), 1u);
    EXPECT_TRUE(second->running());
}

// Killed while the post's request ran, the post not made: the next launch does not find it, offers it
// again, never sends it by itself, and "重新发表" makes it once.
TEST_F(BackgroundSendRestartTest, KilledBeforeThePostWasMadeOffersItAgain)
{
    holdFirstPost(false);
    std::string content;
    {
        auto first = start("background-send.json");
        ASSERT_TRUE(poll([this] { return recordWaiting(); }, *first, "the record waits"));
        uploadGate.open();
        ASSERT_TRUE(poll([this] { return recordSending() && server().requests(kNewPost).size() == 1; },
            *first, "the post's request arrives"));
        content = server().requests(kNewPost)[0].param("content");
        EXPECT_EQ(content, "报名表见附件。" + fileTag());
        first->kill();
    }
    ASSERT_TRUE(recordSending());
    EXPECT_EQ(postsInChannel(), 0u);

    auto second = start("background-send-post-again.json");
    ASSERT_TRUE(
        poll([this] { return !record() && idle(); }, *second, "the post is sent again and its record gone"));
    EXPECT_FALSE(server().requests(kChannelPosts).empty());
    const auto sent = server().requests(kNewPost);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].param("content"), content);
    EXPECT_EQ(sent[1].param("subject"), kSubject);
    EXPECT_EQ(postsInChannel(), 1u);
    EXPECT_TRUE(second->running());
}

} // namespace
} // namespace velmora::test
