/*
 * Drives the TCP socket against small servers on the loopback address and checks its callbacks,
 * errors and time-outs. A LocalServer plays one kind of peer on its own threads, while a Recorder
 * hooks a socket's callbacks and counts them. The tests alternate between pumpUntil, which waits
 * for real network events, and advance, which moves the loop's time across a time-out. The server
 * is declared before the socket, so it is still there when the client goes.
 */
#include "net/TcpSocket.h"
#include "support/RefusingPort.h"
#include "support/VelmoraTest.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using net::SocketError;

// A listening socket on 127.0.0.1 with a fixed behaviour per accepted connection.
class LocalServer {
public:
    enum class Mode {
        Echo,
        // Accepts and never reads, so the client's writes back up.
        Silent,
        // Accepts and closes at once.
        Close,
        // Never accepts and keeps its one-slot queue full: connects hang.
        Blackhole,
    };

    explicit LocalServer(Mode mode)
        : mode_(mode)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then
        // reads back, so tests running side by side do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listen_, mode == Mode::Blackhole ? 0 : 16);
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (mode == Mode::Blackhole) {
            // One connection of the server's own takes the queue's slot, and with no acceptor
            // thread started nothing ever frees it.
            filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
            ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
            return;
        }
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    // The order matters. Shutting down the listener wakes the blocked accept, and joining the
    // acceptor means no connection or worker can be added after that. Shutting down the
    // connections then ends each blocked recv, so the workers can be joined. The descriptors are
    // closed last, since a number closed earlier could be handed out again while an echo thread
    // still used it.
    ~LocalServer()
    {
        ::shutdown(listen_, SHUT_RDWR);
        if (acceptor_.joinable())
            acceptor_.join();
        {
            std::lock_guard lock(mutex_);
            for (int fd : connections_)
                ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& thread : workers_)
            thread.join();
        for (int fd : connections_)
            ::close(fd);
        if (filler_ >= 0)
            ::close(filler_);
        ::close(listen_);
    }

    uint16_t port() const { return port_; }

private:
    void acceptLoop()
    {
        for (;;) {
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0)
                return;
            // Covers both vectors while this thread fills them; the destructor reads workers_
            // without the lock because it has joined this thread first.
            std::lock_guard lock(mutex_);
            connections_.push_back(fd);
            // Shut down but not closed: the descriptor stays in connections_, and the destructor
            // closes it once.
            if (mode_ == Mode::Close)
                ::shutdown(fd, SHUT_RDWR);
            else if (mode_ == Mode::Echo)
                workers_.emplace_back([fd] { echo(fd); });
        }
    }

    static void echo(int fd)
    {
        char buffer[4096];
        for (;;) {
            ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
            if (count <= 0)
                return;
            // MSG_NOSIGNAL turns a write to a vanished client into an error instead of a SIGPIPE
            // that would kill the test process.
            if (::send(fd, buffer, static_cast<size_t>(count), MSG_NOSIGNAL) != count)
                return;
        }
    }

    Mode mode_;
    int listen_ = -1;
    int filler_ = -1;
    uint16_t port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> connections_;
    std::vector<std::thread> workers_;
};

// Records every callback of a socket, and whether it ran on the main loop's thread.
struct Recorder {
    explicit Recorder(net::TcpSocket& socket)
    {
        socket.onConnect = [this] {
            note();
            ++connects;
        };
        socket.onRead = [this](const std::string& bytes) {
            note();
            received += bytes;
        };
        socket.onWrite = [this](long tag) {
            note();
            written.push_back(tag);
        };
        socket.onDisconnect = [this](const std::optional<SocketError>& error) {
            note();
            ++disconnects;
            lastError = error;
        };
    }
    void note()
    {
        ++calls;
        if (std::this_thread::get_id() != thread)
            ++offThread;
    }

    // Taken when the Recorder is made, so it has to be made on the main loop's thread for
    // offThread to mean anything.
    std::thread::id thread = std::this_thread::get_id();
    int calls = 0;
    int offThread = 0;
    int connects = 0;
    int disconnects = 0;
    std::string received;
    std::vector<long> written;
    std::optional<SocketError> lastError;
};

class TcpSocketTest : public velmora::test::VelmoraTest { };

TEST_F(TcpSocketTest, EchoRoundTripThenDisconnect)
{
    LocalServer server(LocalServer::Mode::Echo);
    net::TcpSocket socket;
    Recorder record(socket);

    ASSERT_TRUE(socket.connect("127.0.0.1", server.port(), 5));
    EXPECT_FALSE(socket.connect("127.0.0.1", server.port(), 5));
    // Writes queued while connecting go out once connected.
    const std::string first("hello\0world", 11);
    // The 11 bytes include a zero in the middle, so a write or read that stopped at it would never
    // reach the awaited size.
    socket.write(first, 5, 7);
    pumpUntil([&] { return socket.isConnected(); });
    // Larger than the server's 4096-byte buffer, so the echo comes back in pieces that the
    // Recorder joins.
    const std::string second(100000, 'x');
    socket.write(second, 5, 8);
    pumpUntil([&] { return record.received.size() == first.size() + second.size(); });

    EXPECT_EQ(record.connects, 1);
    EXPECT_TRUE(record.received == first + second);
    EXPECT_EQ(record.written, (std::vector<long>{7, 8}));
    // The write time-outs ended with their writes.
    advance(10);
    EXPECT_TRUE(socket.isConnected());

    socket.disconnect();
    EXPECT_FALSE(socket.isConnected());
    pumpUntil([&] { return record.disconnects == 1; });
    EXPECT_FALSE(record.lastError);
    EXPECT_EQ(record.offThread, 0);
}

TEST_F(TcpSocketTest, ConnectionEndsWithTheRightError)
{
    struct Case {
        const char* name;
        LocalServer::Mode mode;
        // Connects to a port where nothing listens instead.
        bool refused;
        SocketError::Code code;
        int connects;
    };
    const Case cases[] = {
        {"peer closes", LocalServer::Mode::Close, false, SocketError::Code::ClosedByPeer, 1},
        {"refused", LocalServer::Mode::Echo, true, SocketError::Code::ConnectionRefused, 0},
        {"connect times out", LocalServer::Mode::Blackhole, false, SocketError::Code::TimedOut, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<LocalServer> server;
        std::optional<velmora::test::RefusingPort> refusing;
        if (c.refused)
            refusing.emplace();
        else
            server.emplace(c.mode);
        const uint16_t port = c.refused ? refusing->port() : server->port();
        net::TcpSocket socket;
        Recorder record(socket);
        ASSERT_TRUE(socket.connect("127.0.0.1", port, 3));
        // With a limit of 3, nothing may have happened at 2.9, and 2.9 + 0.2 = 3.1 is past it.
        if (c.code == SocketError::Code::TimedOut) {
            advance(2.9);
            EXPECT_EQ(record.calls, 0);
            advance(0.2);
        }
        pumpUntil([&] { return record.disconnects > 0; });
        EXPECT_EQ(record.connects, c.connects);
        ASSERT_TRUE(record.lastError);
        EXPECT_EQ(record.lastError->code, c.code) << record.lastError->message;
        EXPECT_FALSE(socket.isConnected());
        EXPECT_FALSE(socket.isConnecting());
        EXPECT_EQ(record.offThread, 0);
    }
}

TEST_F(TcpSocketTest, WriteNotSentInTimeDisconnects)
{
    LocalServer server(LocalServer::Mode::Silent);
    net::TcpSocket socket;
    Recorder record(socket);
    ASSERT_TRUE(socket.connect("127.0.0.1", server.port(), 5));
    pumpUntil([&] { return socket.isConnected(); });

    // Far more than the kernel buffers of both ends hold while the peer does not read.
    socket.write(std::string(64 * 1024 * 1024, 'z'), 2, 1);
    // The write's limit is 2: at 1.9 the socket still holds, at 2.1 it has given up, and tag 1 is
    // never reported as written.
    advance(1.9);
    EXPECT_TRUE(socket.isConnected());
    advance(0.2);

    EXPECT_EQ(record.disconnects, 1);
    ASSERT_TRUE(record.lastError);
    EXPECT_EQ(record.lastError->code, SocketError::Code::TimedOut);
    EXPECT_TRUE(record.written.empty());
    EXPECT_FALSE(socket.isConnected());
}

TEST_F(TcpSocketTest, DestroyedSocketNeverCallsBack)
{
    LocalServer server(LocalServer::Mode::Echo);
    int lateCalls = 0;
    {
        // Its event must be queued but not run before the scope ends: were onConnect run inside,
        // lateCalls would be 1 already.
        net::TcpSocket doomed;
        doomed.onConnect = [&] { ++lateCalls; };
        doomed.onRead = [&](const std::string&) { ++lateCalls; };
        doomed.onWrite = [&](long) { ++lateCalls; };
        doomed.onDisconnect = [&](const std::optional<SocketError>&) { ++lateCalls; };
        doomed.connect("127.0.0.1", server.port(), 5);
        doomed.write("ping", 5, 1);
        // Let its first event reach the main loop's queue before it goes.
        ASSERT_TRUE(holdUntil([&] { return loop().nextDueIn() == 0; }));
    }
    // A second socket's full round trip runs the loop long enough for the doomed one's queued
    // event to come up; had it still called back, lateCalls would not be 0.
    net::TcpSocket socket;
    Recorder record(socket);
    socket.connect("127.0.0.1", server.port(), 5);
    socket.write("pong", 5, 2);
    pumpUntil([&] { return record.received == "pong"; });
    socket.disconnect();
    pumpUntil([&] { return record.disconnects == 1; });
    EXPECT_EQ(lateCalls, 0);
}

} // namespace
