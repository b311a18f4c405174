#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "standin/ChatServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

using namespace velmora::test;
using standin::ChatServer;

namespace {

// A bare client of the chat server: blocking writes, reads with a limit.
class Peer {
public:
    // Stores the outcome of connect() instead of asserting it, since a fatal assertion cannot be
    // used in a constructor. Callers check connected() before they send.
    explicit Peer(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Peer() { ::close(fd_); }
    bool connected() const { return connected_; }
    // Returns nothing because ASSERT_EQ leaves the function with a plain return. A short write
    // counts as a failure.
    void send(const std::string& bytes)
    {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    // What arrives within the time (real seconds; a guard only), until `wanted` bytes are there.
    std::string read(size_t wanted, double seconds = 10)
    {
        std::string bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (bytes.size() < wanted && std::chrono::steady_clock::now() < end) {
            pollfd fd{fd_, POLLIN, 0};
            // Waits 50 milliseconds at a time so that the deadline is looked at again between
            // waits.
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            // One recv() may bring more than is still wanted, so the result can be longer than
            // asked for; the caller's comparison then fails on the surplus.
            char buffer[4096];
            ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
            // Zero means the server closed the connection. What came before is still returned.
            if (count <= 0)
                break;
            bytes.append(buffer, static_cast<size_t>(count));
        }
        return bytes;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

class ChatServerTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }
    std::string deviceSession()
    {
        // A missing reply or unreadable JSON ends in an empty id, which the test refuses before
        // going on.
        auto reply = client().Post("/10001?action=comm/get_udid_info", httplib::Params{{"imei", "chat"}});
        return reply ? base::stringValue(base::parseJson(reply->body).value_or(base::Json()), "session_id")
                     : "";
    }
    // The defaults make a login the server accepts. Each argument spoils one thing: a session that
    // was not issued, a state other than 1, or a missing key.
    static std::string document(const std::string& session, int loginState = 1, bool allKeys = true)
    {
        base::Json login = {{"phoneUid", "0"}, {"userName", "0"}, {"userPwd", ""}, {"phone", "0"},
            {"appKind", "k"}, {"sessionId", session}, {"deviceId", "d"}, {"deviceType", "iOS"},
            {"appVersion", "1"}, {"gpsLng", "0"}, {"gpsLat", "0"}, {"locAddr", ""},
            {"loginState", loginState}, {"feedBackInfo", ""}};
        if (!allKeys)
            login.erase("feedBackInfo");
        return base::Json{{"Group", {{"Login", login}, {"User", ""}, {"MsgInfo", ""}}}}.dump(2);
    }
};

TEST_F(ChatServerTest, AsksForTheLoginCountsKeepAlivesAndPushesOnlyAfterAGoodOne)
{
    const std::string session = deviceSession();
    ASSERT_FALSE(session.empty());
    Peer peer(chatServer().port());
    ASSERT_TRUE(peer.connected());
    const std::string greeting = ChatServer::group(1);
    EXPECT_EQ(peer.read(greeting.size()), greeting);

    // Keep-alives in pieces, bad documents, then a good one in two writes.
    peer.send("longCo");
    // Together with the piece before, this makes two whole keep-alives, the first split across two
    // writes.
    peer.send("nnectlongConnect");
    peer.send(document(session, 2));
    peer.send(document(session, 1, false));
    peer.send(document("not-issued"));
    const std::string good = document(session);
    peer.send(good.substr(0, 10));
    peer.send(good.substr(10));
    const std::string push = ChatServer::Script().push;
    // Reading goes on right after the greeting, so any answer to the three bad documents would
    // come first and break this match.
    EXPECT_EQ(peer.read(push.size()), push);
    EXPECT_EQ(chatServer().keepAlives(), 2u);
    // Three bad documents and one good one are all recorded as logins.
    EXPECT_EQ(chatServer().logins().size(), 4u);
    EXPECT_EQ(chatServer().goodLogins(), 1u);
    EXPECT_EQ(chatServer().received(),
        "longConnectlongConnect" + document(session, 2) + document(session, 1, false) + document("not-issued")
            + good);
}

} // namespace
