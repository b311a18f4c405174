#include "standin/Listener.h"

#include "standin/HttpMessage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace standin {

namespace {

constexpr int kTimeoutMs = 5000;
constexpr std::size_t kMaxThreads = 64;

// The request in progress on a worker thread: httplib calls our handler on the thread that called
// process_request, with no way to reach the socket.
struct Exchange {
    socket_t fd = -1;
    httplib::Headers headers; // as the client sent them
    bool dropped = false;
};
thread_local Exchange* tExchange = nullptr;

bool isPseudoHeader(const std::string& name)
{
    // httplib adds these to the request itself.
    static const std::array<const char*, 4> names
        = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}

class ConnectionStream final : public httplib::Stream {
public:
    explicit ConnectionStream(Exchange& exchange)
        : exchange_(exchange)
    {
    }

    using httplib::Stream::write;

    bool is_readable() const override { return begin_ < end_ || wait(POLLIN); }
    bool is_writable() const override { return !exchange_.dropped && wait(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (begin_ == end_) {
            if (!wait(POLLIN))
                return -1;
            ssize_t n;
            do {
                n = ::recv(exchange_.fd, buffer_.data(), buffer_.size(), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        std::size_t count = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (exchange_.dropped || !wait(POLLOUT))
            return -1;
        ssize_t n;
        do {
            n = ::send(exchange_.fd, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(exchange_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(exchange_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    socket_t socket() const override { return exchange_.fd; }

private:
    // Ready, or hung up (the read or write then reports it); false on time-out.
    bool wait(short events) const
    {
        pollfd entry{exchange_.fd, events, 0};
        int ready;
        do {
            ready = ::poll(&entry, 1, kTimeoutMs);
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }

    Exchange& exchange_;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// Worker threads made as connections need them and kept for the next ones: starting a server costs
// no threads, and a delayed reply never holds up other requests.
class GrowingPool final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> job) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        if (idle_ < jobs_.size() && threads_.size() < kMaxThreads)
            threads_.emplace_back([this] { work(); });
        else
            wake_.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // No thread is added once stopping_ is set: the listener has stopped accepting.
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty())
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

// Runs after httplib has read the request head: keep the head as sent, and hide from httplib what would
// make it parse the body or rewrite the reply.
void keepRequestHead(httplib::Request& request)
{
    if (!tExchange)
        return;
    for (const auto& [name, value] : request.headers) {
        if (!isPseudoHeader(name))
            tExchange->headers.emplace(name, value);
    }
    request.headers.erase("Content-Type");
    request.headers.erase("Accept-Encoding");
    request.headers.erase("Range");
    request.ranges.clear();
}

} // namespace

Listener::Listener(Respond respond)
    : respond_(std::move(respond))
{
    httplib::Server::Handler handler = [this](const httplib::Request& request, httplib::Response& response) {
        dispatch(request, response);
    };
    Get(".*", handler);
    Post(".*", handler);
    Put(".*", handler);
    Patch(".*", handler);
    Delete(".*", handler);
    Options(".*", handler);
    new_task_queue = [] { return new GrowingPool; };
    // Without SO_REUSEPORT, which httplib sets: a second stand-in on a busy port must fail, not share it.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

int Listener::bind(const std::string& host, int port)
{
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // httplib listens with a backlog of 5: a burst of parallel transfers would overflow it and each
    // refused connection attempt costs the client a second before it retries.
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

void Listener::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        for (socket_t fd : open_)
            ::shutdown(fd, SHUT_RDWR);
    }
    stop();
}

bool Listener::process_and_close_socket(socket_t sock)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closing_) {
            ::close(sock);
            return false;
        }
        open_.insert(sock);
    }

    Exchange exchange;
    exchange.fd = sock;
    tExchange = &exchange;
    bool ok = false;
    {
        ConnectionStream stream(exchange);
        if (stream.is_readable()) {
            bool closedByClient = false;
            ok = process_request(stream, true, closedByClient, keepRequestHead);
        }
    }
    tExchange = nullptr;

    // Closed only once it is out of open_, so shutdown() never touches a reused descriptor.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_.erase(sock);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

bool Listener::clientClosed(int ms)
{
    Exchange* exchange = tExchange;
    if (!exchange)
        return false;
    // The whole request has been read, so anything readable now is the end of the stream.
    pollfd watched{exchange->fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&watched, 1, ms) <= 0)
        return false;
    if (watched.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    char byte = 0;
    ssize_t peeked = ::recv(exchange->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void Listener::dispatch(const httplib::Request& head, httplib::Response& response)
{
    Exchange* exchange = tExchange;
    if (!exchange) {
        response.status = 500;
        return;
    }
    Request request;
    request.method = head.method;
    request.path = head.path;
    request.target = head.target;
    for (const auto& [name, value] : exchange->headers)
        request.headers.emplace(name, value);
    request.body = head.body;
    readFields(request, head.target);

    if (!respond_(request, response)) {
        exchange->dropped = true;
        ::shutdown(exchange->fd, SHUT_RDWR);
    }
}

} // namespace standin
