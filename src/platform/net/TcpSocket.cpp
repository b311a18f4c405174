/*
 * Splits a TCP client into two halves. A Connection owns one I/O thread that resolves, connects
 * and then polls the socket, while TcpSocket::Impl keeps the state, timers and pending writes on
 * the main loop. Outgoing bytes cross through a mutex-guarded queue and an eventfd that interrupts
 * poll(); results come back as Events posted to the main loop. Each post carries the generation it
 * was made for, and Impl drops it when that number is no longer current. Teardown joins the thread
 * before the Connection is freed.
 */
#include "net/TcpSocket.h"

#include "base/Log.h"
#include "base/RunLoop.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace net {

namespace {

// What the I/O thread reports: `bytes` is filled for Read, `sequence` for Wrote and `error` for
// Closed; otherwise they keep their defaults.
struct Event {
    enum class Kind { Connected, Read, Wrote, Closed };
    Kind kind = Kind::Closed;
    std::string bytes;
    uint64_t sequence = 0;
    std::optional<SocketError> error;
};

SocketError errnoError(int error)
{
    SocketError result;
    result.code = error == ECONNREFUSED ? SocketError::Code::ConnectionRefused : SocketError::Code::Other;
    result.message = std::strerror(error);
    return result;
}

// One connection attempt and its life: resolves, connects, then moves bytes both ways until told
// to stop or the connection ends. Reports through `emit`, from its own thread.
class Connection {
public:
    Connection(std::string host, uint16_t port, std::function<void(Event)> emit)
        : host_(std::move(host))
        , port_(port)
        , emit_(std::move(emit))
    {
        // The eventfd must exist before the thread starts, since the thread reads wake_ without
        // the lock. It is nonblocking, so drainWake() returns at once when the counter is zero.
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        thread_ = std::thread([this] { run(); });
    }

    ~Connection() { stop(); }

    void enqueue(uint64_t sequence, std::string bytes)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({sequence, std::move(bytes), 0});
        }
        wake();
    }

    // The flag is set before the wake, so a thread leaving poll() sees it. After the join nothing
    // calls emit_ any more, and only then may the eventfd be closed, as the thread polls it. A
    // second call, such as the destructor's after teardown(), finds no joinable thread and wake_
    // at -1.
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        if (thread_.joinable())
            thread_.join();
        if (wake_ >= 0) {
            ::close(wake_);
            wake_ = -1;
        }
    }

private:
    struct Outgoing {
        uint64_t sequence;
        std::string bytes;
        size_t sent;
    };

    void wake()
    {
        // Writes add up in the eventfd's counter, which stays readable until drained, so a wake
        // sent just before poll() begins is not lost. Three wakes leave a count of 3 that one read
        // clears.
        uint64_t one = 1;
        if (wake_ >= 0) {
            [[maybe_unused]] auto ignored = ::write(wake_, &one, sizeof one);
        }
    }

    bool stopping()
    {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void drainWake()
    {
        uint64_t count = 0;
        [[maybe_unused]] auto ignored = ::read(wake_, &count, sizeof count);
    }

    void closed(std::optional<SocketError> error)
    {
        Event event;
        event.kind = Event::Kind::Closed;
        event.error = std::move(error);
        emit_(std::move(event));
    }

    void run()
    {
        int fd = connectSocket();
        if (fd < 0)
            return;
        emit_(Event{Event::Kind::Connected, {}, 0, std::nullopt});
        pump(fd);
        ::close(fd);
    }

    // Returns a connected socket, or -1 after reporting why there is none (or when stopped).
    int connectSocket()
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        int status = getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &list);
        if (status != 0) {
            if (!stopping())
                closed(SocketError{SocketError::Code::Other, gai_strerror(status)});
            return -1;
        }
        int lastError = ECONNREFUSED;
        int fd = -1;
        for (addrinfo* entry = list; entry && fd < 0; entry = entry->ai_next) {
            int candidate = ::socket(
                entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol);
            if (candidate < 0) {
                lastError = errno;
                continue;
            }
            int error = 0;
            if (::connect(candidate, entry->ai_addr, entry->ai_addrlen) != 0) {
                // A nonblocking connect usually answers EINPROGRESS; the wait then moves to
                // awaitConnect(), where stop() can interrupt it.
                error = errno == EINPROGRESS ? awaitConnect(candidate) : errno;
            }
            if (error == 0) {
                fd = candidate;
            } else {
                ::close(candidate);
                lastError = error;
                if (error == ECANCELED)
                    break;
            }
        }
        freeaddrinfo(list);
        if (fd < 0) {
            if (lastError != ECANCELED && !stopping())
                closed(errnoError(lastError));
            return -1;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }

    // The connect() outcome as an errno value; ECANCELED when told to stop meanwhile.
    int awaitConnect(int fd)
    {
        for (;;) {
            pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            // The wake may come from enqueue() as well as stop(). Draining it here loses no write,
            // because pump() looks at queue_ before its first poll().
            if (fds[1].revents) {
                drainWake();
                if (stopping())
                    return ECANCELED;
            }
            if (fds[0].revents) {
                int error = 0;
                socklen_t length = sizeof error;
                // poll() tells just that the attempt is over; SO_ERROR says how it ended, 0
                // meaning connected.
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                return error;
            }
        }
    }

    void pump(int fd)
    {
        std::string buffer(64 * 1024, '\0');
        std::deque<Outgoing> outgoing;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                // Moving the entries to a local deque lets send() run without the lock, so
                // enqueue() does not wait for the network.
                while (!queue_.empty()) {
                    outgoing.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
            // POLLOUT is asked for only with bytes to send: an idle connected socket is nearly
            // always writable, so poll() would return at once and the loop would spin.
            short events = POLLIN;
            if (!outgoing.empty())
                events |= POLLOUT;
            pollfd fds[2] = {{fd, events, 0}, {wake_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                closed(errnoError(errno));
                return;
            }
            if (fds[1].revents)
                drainWake();
            // Hang-ups and errors go through recv() too, which tells them apart: 0 for an orderly
            // close, an errno for a failure. One round reads at most 65,536 bytes, so 150,000
            // bytes take at least three Read events.
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t count = ::recv(fd, buffer.data(), buffer.size(), 0);
                if (count > 0) {
                    emit_(Event{
                        Event::Kind::Read, buffer.substr(0, static_cast<size_t>(count)), 0, std::nullopt});
                } else if (count == 0) {
                    closed(SocketError{SocketError::Code::ClosedByPeer, "closed by the remote peer"});
                    return;
                } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    closed(errnoError(errno));
                    return;
                }
            }
            if ((fds[0].revents & POLLOUT) && !outgoing.empty()) {
                Outgoing& front = outgoing.front();
                // send() may take part of an entry: if 60,000 of 100,000 bytes go, `sent` becomes
                // 60,000 and a later round offers the other 40,000. MSG_NOSIGNAL makes a broken
                // connection return EPIPE instead of raising SIGPIPE.
                ssize_t count = ::send(
                    fd, front.bytes.data() + front.sent, front.bytes.size() - front.sent, MSG_NOSIGNAL);
                if (count > 0) {
                    front.sent += static_cast<size_t>(count);
                    if (front.sent == front.bytes.size()) {
                        emit_(Event{Event::Kind::Wrote, {}, front.sequence, std::nullopt});
                        outgoing.pop_front();
                    }
                } else if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    closed(errnoError(errno));
                    return;
                }
            }
        }
    }

    std::string host_;
    uint16_t port_;
    std::function<void(Event)> emit_;
    int wake_ = -1;
    std::mutex mutex_;
    std::deque<Outgoing> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace

namespace {
// Every live socket's state, on the main thread.
std::set<const void*>& liveSockets()
{
    // Never destroyed: a socket may close during the process's exit.
    static auto* sockets = new std::set<const void*>;
    return *sockets;
}
} // namespace

// Shared, so that posted closures and timers can hold a weak_ptr and find out whether it still
// exists. `owner` turns null when the TcpSocket is destroyed, which silences its callbacks.
struct TcpSocket::Impl : std::enable_shared_from_this<TcpSocket::Impl> {
    enum class State { Disconnected, Connecting, Connected };

    TcpSocket* owner = nullptr;
    State state = State::Disconnected;
    // Bumped whenever a connection ends, so its late events are dropped.
    uint64_t generation = 0;
    std::unique_ptr<Connection> connection;
    base::Timer connectTimer;
    struct PendingWrite {
        long tag;
        base::Timer timer;
    };
    // Writes not yet reported as sent, keyed by sequence rather than tag, because a caller may use
    // one tag twice.
    std::map<uint64_t, PendingWrite> writes;
    uint64_t nextWrite = 0;

    // Stops the connection without telling anyone.
    void teardown()
    {
        ++generation;
        state = State::Disconnected;
        connectTimer.invalidate();
        writes.clear();
        if (connection) {
            connection->stop();
            connection.reset();
        }
    }

    // Ends the connection and reports why.
    void fail(std::optional<SocketError> error)
    {
        // Teardown comes first, so the handler sees a disconnected socket and may call connect()
        // again from inside onDisconnect.
        teardown();
        if (owner && owner->onDisconnect) {
            auto callback = owner->onDisconnect;
            callback(error);
        }
    }

    // Runs on the main loop for the current generation. The caller's shared_ptr keeps this Impl
    // alive even if a handler destroys the socket, and each handler is copied before the call
    // because it may replace itself.
    void handle(Event& event)
    {
        switch (event.kind) {
        case Event::Kind::Connected:
            state = State::Connected;
            connectTimer.invalidate();
            if (owner && owner->onConnect) {
                auto callback = owner->onConnect;
                callback();
            }
            break;
        case Event::Kind::Read:
            if (owner && owner->onRead) {
                auto callback = owner->onRead;
                callback(event.bytes);
            }
            break;
        case Event::Kind::Wrote: {
            auto it = writes.find(event.sequence);
            if (it == writes.end())
                break;
            long tag = it->second.tag;
            // Erased before the handler runs, so busyCount() no longer counts this write and the
            // handler may call write() or disconnect(), which change the map.
            writes.erase(it);
            if (owner && owner->onWrite) {
                auto callback = owner->onWrite;
                callback(tag);
            }
            break;
        }
        case Event::Kind::Closed:
            fail(std::move(event.error));
            break;
        }
    }
};

TcpSocket::TcpSocket()
    : impl_(std::make_shared<Impl>())
{
    impl_->owner = this;
    liveSockets().insert(impl_.get());
}

TcpSocket::~TcpSocket()
{
    liveSockets().erase(impl_.get());
    impl_->owner = nullptr;
    impl_->teardown();
}

size_t TcpSocket::busyCount()
{
    size_t busy = 0;
    for (const void* socket : liveSockets()) {
        const auto* impl = static_cast<const Impl*>(socket);
        // The condition adds 0 or 1, so a connecting socket with three queued writes counts once.
        busy += impl->state == Impl::State::Connecting || !impl->writes.empty();
    }
    return busy;
}

bool TcpSocket::connect(const std::string& host, uint16_t port, double timeout)
{
    if (impl_->state != Impl::State::Disconnected)
        return false;
    Impl& impl = *impl_;
    ++impl.generation;
    impl.state = Impl::State::Connecting;
    std::weak_ptr<Impl> weak = impl_;
    uint64_t generation = impl.generation;
    base::log(base::LogLevel::Debug, "socket connecting to ", host, ":", port);
    // The outer closure runs on the I/O thread and only posts; the Impl is locked and its
    // generation compared on the main loop.
    impl.connection = std::make_unique<Connection>(host, port, [weak, generation](Event event) {
        base::RunLoop::main().post([weak, generation, event = std::move(event)]() mutable {
            auto impl = weak.lock();
            if (impl && impl->generation == generation)
                impl->handle(event);
        });
    });
    if (timeout > 0) {
        impl.connectTimer = base::RunLoop::main().schedule(timeout, false, [weak] {
            auto impl = weak.lock();
            if (impl && impl->state == Impl::State::Connecting)
                impl->fail(SocketError{SocketError::Code::TimedOut, "connect timed out"});
        });
    }
    return true;
}

// The time-out runs from this call, so for bytes queued while connecting, the time spent
// connecting counts against it.
void TcpSocket::write(std::string bytes, double timeout, long tag)
{
    Impl& impl = *impl_;
    if (impl.state == Impl::State::Disconnected || !impl.connection)
        return;
    uint64_t sequence = ++impl.nextWrite;
    Impl::PendingWrite pending{tag, {}};
    if (timeout > 0) {
        std::weak_ptr<Impl> weak = impl_;
        uint64_t generation = impl.generation;
        pending.timer = base::RunLoop::main().schedule(timeout, false, [weak, generation] {
            auto impl = weak.lock();
            if (impl && impl->generation == generation)
                impl->fail(SocketError{SocketError::Code::TimedOut, "write timed out"});
        });
    }
    impl.writes.emplace(sequence, std::move(pending));
    impl.connection->enqueue(sequence, std::move(bytes));
}

void TcpSocket::disconnect()
{
    if (impl_->state == Impl::State::Disconnected)
        return;
    impl_->teardown();
    std::weak_ptr<Impl> weak = impl_;
    // Read after teardown() has bumped it. On a fresh socket connect() makes it 1 and teardown()
    // 2, so the notice carries 2; a connect() before the loop reaches the notice makes it 3, and
    // the notice is dropped instead of reaching the new connection's owner.
    uint64_t generation = impl_->generation;
    base::RunLoop::main().post([weak, generation] {
        auto impl = weak.lock();
        if (impl && impl->generation == generation && impl->owner && impl->owner->onDisconnect) {
            auto callback = impl->owner->onDisconnect;
            callback(std::nullopt);
        }
    });
}

bool TcpSocket::isConnected() const
{
    return impl_->state == Impl::State::Connected;
}

bool TcpSocket::isConnecting() const
{
    return impl_->state == Impl::State::Connecting;
}

} // namespace net
