#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {

struct SocketError {
    enum class Code { ConnectionRefused, TimedOut, ClosedByPeer, Other };
    Code code = Code::Other;
    std::string message;
};

// A TCP client connection. The socket does its I/O on a thread of its own; every callback runs on
// the main loop, and none runs after the socket was destroyed or disconnected. Time-outs run on
// the main loop's clock. Call on the main thread.
class TcpSocket {
public:
    std::function<void()> onConnect;
    // Whatever bytes arrived, as they arrived.
    std::function<void(const std::string& bytes)> onRead;
    // Every byte of the write with this tag was handed to the network.
    std::function<void(long tag)> onWrite;
    // No error after disconnect(); otherwise why the connection ended or never started.
    std::function<void(const std::optional<SocketError>& error)> onDisconnect;

    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Starts connecting; false when already connected or connecting. `timeout` <= 0 waits forever.
    bool connect(const std::string& host, uint16_t port, double timeout);
    // Queues bytes (also while connecting). When they are not all sent within `timeout` seconds
    // (<= 0: no limit) the socket disconnects with TimedOut. Ignored when disconnected.
    void write(std::string bytes, double timeout, long tag);
    void disconnect();

    bool isConnected() const;
    bool isConnecting() const;

    // Sockets still connecting or with writes not yet sent: work under way that a caller waiting for
    // the client to settle counts as busy.
    static size_t busyCount();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace net
