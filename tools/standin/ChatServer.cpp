/*
 * Runs a scripted TCP chat peer on one thread that owns the client sockets and multiplexes them
 * with poll. Other threads never touch a client socket: they change state under Impl::mutex and,
 * where the loop must react at once, also write to an eventfd that wakes it. Received bytes go
 * from recv into take(), which splits them into keep-alives and login documents and answers a good
 * login with the script's push. The counters and logs sit under the same mutex and outlive both
 * the connections and stop().
 */
#include "standin/ChatServer.h"

#include "base/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace standin {

namespace {

constexpr std::string_view kKeepAlive = "longConnect";

// Base-128 encoding, lowest seven bits first, with the top bit set on each byte but the last: 300
// becomes 0xAC 0x02. Zero still yields one byte.
std::string varint(uint64_t value)
{
    std::string bytes;
    while (value >= 0x80) {
        bytes += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    return bytes + static_cast<char>(value);
}

std::string lengthDelimited(int number, const std::string& bytes)
{
    // The tag packs the field number above a three-bit wire type, where 2 means length-delimited;
    // field 3 gives 3 << 3 | 2 = 26.
    return varint(static_cast<uint64_t>(number) << 3 | 2) + varint(bytes.size()) + bytes;
}

// The end of the JSON object that starts `text`, one past its closing brace; 0 while incomplete.
size_t objectEnd(const std::string& text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return 0;
}

const char* const kLoginKeys[] = {"phoneUid", "userName", "userPwd", "phone", "appKind", "sessionId",
    "deviceId", "deviceType", "appVersion", "gpsLng", "gpsLat", "locAddr", "loginState", "feedBackInfo"};

} // namespace

std::string ChatServer::group(int kind, const std::string& text)
{
    // 8 is the tag of field 1 as a varint (1 << 3 | 0), and 32 below is that of field 4. group(1)
    // is therefore the four bytes 08 01 20 02.
    std::string bytes = varint(8) + varint(static_cast<uint64_t>(kind));
    if (!text.empty())
        bytes += lengthDelimited(3, lengthDelimited(3, text));
    // serverConnectEnum: success.
    return bytes + varint(32) + varint(2);
}

struct ChatServer::Impl {
    struct Connection {
        int fd = -1;
        std::string inbox;
        // Total bytes read on this connection. Unlike inbox it does not shrink as input is parsed,
        // so closeAfterBytes can be compared with it.
        size_t received = 0;
    };

    std::function<bool(const std::string&)> sessionIssued;
    int listenFd = -1;
    // An eventfd that interrupts the loop's endless poll.
    int wake = -1;
    int port = 0;
    std::thread thread;

    // Guards the fields below it, which the server thread shares with callers.
    mutable std::mutex mutex;
    Script script;
    std::vector<std::string> outbox;
    bool dropRequested = false;
    bool stopping = false;
    size_t connections = 0;
    size_t open = 0;
    std::string received;
    size_t keepAlives = 0;
    std::vector<base::Json> logins;
    size_t goodLogins = 0;

    // Loops because send may accept only part of the bytes. MSG_NOSIGNAL turns a write to a closed
    // peer into an error instead of a SIGPIPE that would end the process. An error just abandons
    // the rest; the socket is closed elsewhere, by run().
    static void sendAll(int fd, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                if (count < 0 && errno == EINTR)
                    continue;
                return;
            }
            sent += static_cast<size_t>(count);
        }
    }

    bool goodLogin(const base::Json& document) const
    {
        if (!document.is_object() || !document.contains("Group") || !document["Group"].is_object())
            return false;
        const base::Json& group = document["Group"];
        if (!group.contains("Login") || !group["Login"].is_object())
            return false;
        const base::Json& login = group["Login"];
        // An equal count plus the presence of each key below means the object holds exactly these
        // keys and no extras.
        if (login.size() != std::size(kLoginKeys))
            return false;
        for (const char* key : kLoginKeys) {
            if (!login.contains(key))
                return false;
            const base::Json& value = login[key];
            // loginState must be the integer 1, so "1" and 1.0 both fail; the other values must be
            // strings, even those that look numeric.
            if (std::string_view(key) == "loginState" ? !(value.is_number_integer() && value == 1)
                                                      : !value.is_string())
                return false;
        }
        // Runs on the server thread with the mutex held, since take() holds it. The callback must
        // not call this server's locking methods, or it would deadlock.
        return sessionIssued && sessionIssued(login["sessionId"].get<std::string>());
    }

    // What a connection sent so far, taken apart: keep-alives, login documents, anything else
    // dropped a byte at a time. False when the connection is to close.
    bool take(Connection& connection, const std::string& bytes, const std::string& push, size_t closeAfter)
    {
        connection.inbox += bytes;
        connection.received += bytes.size();
        std::vector<std::string> replies;
        {
            std::lock_guard lock(mutex);
            received += bytes;
            std::string& inbox = connection.inbox;
            while (!inbox.empty()) {
                // The whole keep-alive is tested before the partial one, as a full match also
                // satisfies the partial test.
                if (inbox.starts_with(kKeepAlive)) {
                    ++keepAlives;
                    inbox.erase(0, kKeepAlive.size());
                } else if (kKeepAlive.starts_with(inbox)) {
                    // The inbox holds only the beginning of a keep-alive, such as "longC". It
                    // waits for the next recv; otherwise the last branch would eat it byte by
                    // byte.
                    break;
                } else if (inbox[0] == '{') {
                    size_t end = objectEnd(inbox);
                    if (end == 0)
                        break;
                    // With exceptions off, bad JSON gives a discarded value. It is still logged,
                    // and goodLogin() rejects it because it is not an object.
                    auto document = base::Json::parse(inbox.substr(0, end), nullptr, false);
                    inbox.erase(0, end);
                    logins.push_back(document);
                    if (goodLogin(document)) {
                        ++goodLogins;
                        replies.push_back(push);
                    }
                } else {
                    inbox.erase(0, 1);
                }
            }
        }
        // Sent after the lock is released, because the sockets block and a slow client would
        // otherwise stall the callers reading counters.
        for (const std::string& reply : replies)
            sendAll(connection.fd, reply);
        // Checked after parsing, so input that crosses the limit is still recorded and answered
        // before the close. With a limit of 10, a single read of 12 bytes closes the connection.
        return closeAfter == 0 || connection.received < closeAfter;
    }

    void run()
    {
        std::vector<Connection> live;
        auto closeAll = [&] {
            for (Connection& c : live)
                ::close(c.fd);
            live.clear();
        };
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                // Published once per turn before poll, so openConnections() reflects a close or an
                // accept only when the loop comes round again.
                open = live.size();
            }
            // The order matters: slot 0 is the listener, slot 1 the wake-up, and live[i] sits in
            // slot i + 2.
            std::vector<pollfd> fds = {{listenFd, POLLIN, 0}, {wake, POLLIN, 0}};
            for (const Connection& c : live)
                fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[1].revents) {
                uint64_t count = 0;
                // Reading resets the counter, so several wake-ups may merge into one. Nothing is
                // lost, as the requests themselves are in the outbox and the flags.
                [[maybe_unused]] auto ignored = ::read(wake, &count, sizeof count);
                std::vector<std::string> sends;
                bool drop = false;
                {
                    std::lock_guard lock(mutex);
                    // Leaves the loop at once; bytes still in the outbox are not sent.
                    if (stopping)
                        break;
                    sends.swap(outbox);
                    drop = dropRequested;
                    dropRequested = false;
                }
                for (const std::string& bytes : sends)
                    for (Connection& c : live)
                        sendAll(c.fd, bytes);
                // Queued bytes go out before the drop, so send() followed by dropAll() delivers
                // first and closes afterwards.
                if (drop)
                    closeAll();
                // closeAll() may have emptied live, so fds no longer matches it. Pending input and
                // connections stay ready and show up in the next poll.
                continue;
            }
            Script current;
            {
                std::lock_guard lock(mutex);
                current = script;
            }
            // Runs backwards so that erasing an entry shifts only those already handled, keeping
            // live[i] and fds[i + 2] paired.
            for (size_t i = live.size(); i-- > 0;) {
                if (!fds[i + 2].revents)
                    continue;
                ssize_t count = ::recv(live[i].fd, buffer.data(), buffer.size(), 0);
                if (count < 0 && errno == EINTR)
                    continue;
                // A count of 0 means the peer closed. The order also keeps a negative count from
                // being cast to a string length.
                if (count <= 0
                    || !take(live[i], std::string(buffer.data(), static_cast<size_t>(count)), current.push,
                        current.closeAfterBytes)) {
                    ::close(live[i].fd);
                    live.erase(live.begin() + static_cast<long>(i));
                }
            }
            if (fds[0].revents) {
                int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    continue;
                // The script read now: a client that dialled after a new script was set meets that one,
                // even when its connection is taken in a turn that began before.
                Script accepted;
                {
                    std::lock_guard lock(mutex);
                    ++connections;
                    accepted = script;
                }
                if (accepted.closeAtOnce) {
                    ::close(fd);
                    continue;
                }
                for (const std::string& bytes : accepted.greeting)
                    sendAll(fd, bytes);
                // Added only after the greeting is written, so bytes from send() cannot overtake
                // it.
                live.push_back({fd, {}, 0});
            }
        }
        closeAll();
        std::lock_guard lock(mutex);
        open = 0;
    }

    void wakeUp() const
    {
        uint64_t one = 1;
        [[maybe_unused]] auto ignored = ::write(wake, &one, sizeof one);
    }
};

ChatServer::ChatServer(std::function<bool(const std::string& session)> sessionIssued)
    : impl_(std::make_unique<Impl>())
{
    impl_->sessionIssued = std::move(sessionIssued);
}

ChatServer::~ChatServer()
{
    stop();
}

// Takes a dotted IPv4 address, not a host name, because inet_pton does no lookup. Returns false if
// already running. Counters, logs and the script carry over from an earlier run.
bool ChatServer::start(const std::string& host, int port)
{
    if (impl_->thread.joinable())
        return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1
        || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        base::log(base::LogLevel::Warning, "standin: chat server cannot listen on ", host, ":", port);
        ::close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    // With port 0 the system picks one, and only this call reveals it.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->listenFd = fd;
    impl_->port = ntohs(address.sin_port);
    impl_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    impl_->stopping = false;
    // The thread holds a plain pointer to Impl, which stays valid because the destructor joins
    // through stop() before impl_ is released.
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
    return true;
}

void ChatServer::stop()
{
    if (!impl_->thread.joinable())
        return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wakeUp();
    // The descriptors are closed only after the join, since the loop polls them until it ends.
    impl_->thread.join();
    ::close(impl_->listenFd);
    ::close(impl_->wake);
    impl_->listenFd = impl_->wake = -1;
}

int ChatServer::port() const
{
    return impl_->port;
}

// Needs no wake-up, as the loop copies the script after poll returns. The push and closeAfterBytes
// are taken from that copy, so they also apply to connections already open.
void ChatServer::setScript(Script script)
{
    std::lock_guard lock(impl_->mutex);
    impl_->script = std::move(script);
}

// Only queues the bytes; the server thread writes them later to the connections open in that turn.
void ChatServer::send(const std::string& bytes)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->outbox.push_back(bytes);
    }
    impl_->wakeUp();
}

void ChatServer::dropAll()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->dropRequested = true;
    }
    impl_->wakeUp();
}

size_t ChatServer::connections() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

size_t ChatServer::openConnections() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->open;
}

std::string ChatServer::received() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

size_t ChatServer::keepAlives() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->keepAlives;
}

std::vector<base::Json> ChatServer::logins() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->logins;
}

size_t ChatServer::goodLogins() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->goodLogins;
}

} // namespace standin
