#pragma once

#include "base/RunLoop.h"
#include "base/Singleton.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace net {
class TcpSocket;
struct SocketError;
} // namespace net

// The one client of the chat server: a long-lived TCP connection on which the server sends Group
// messages, one per read, and the client sends "longConnect" every 60 s and, when the server asks,
// the login document. Everything runs on the main loop; the socket does its I/O on its own thread.
class asyncSocketSingleton {
public:
    // Its socket owns a thread.
    static constexpr base::ResetStage kResetStage = base::ResetStage::Workers;

    static asyncSocketSingleton& sharedInstance();
    asyncSocketSingleton();
    ~asyncSocketSingleton();
    asyncSocketSingleton(const asyncSocketSingleton&) = delete;
    asyncSocketSingleton& operator=(const asyncSocketSingleton&) = delete;

    // The server of the next connect.
    const std::string& socketHost() const { return socketHost_; }
    void setSocketHost(std::string host) { socketHost_ = std::move(host); }
    uint16_t socketPort() const { return socketPort_; }
    void setSocketPort(uint16_t port) { socketPort_ = port; }

    // A new socket replaces the current one, connects with a 3 s time-out and queues the first read.
    void socketConnectHost();
    // Marks the current socket as cut off by the client, stops the keep-alive and any pending
    // reconnect, and disconnects: no new connection follows.
    void cutOffSocket();
    // The keep-alive timer's action: "longConnect" to the current socket.
    void longConnectToSocket();

    // Sets the current socket's user data: 0 when its end should bring a new connection, 1 when the
    // client cut it off. Does nothing without a socket.
    void setUserData(long value);

    bool isConnectedForTesting() const;
    bool isReadQueued() const { return readQueued_; }
    // Reads taken so far in this process, and those answered with the login document.
    unsigned long readsTaken() const { return readsTaken_; }
    unsigned long loginRequestsAnswered() const { return loginRequestsAnswered_; }
    // Writes handed to the socket and not yet sent (each has its own time-out).
    int writesInFlight() const { return writesInFlight_; }
    // Sockets made so far in this process.
    unsigned long socketsMade() const { return serial_; }
    bool isKeepAliveRunning() const { return connectTimer.isValid(); }
    bool isReconnectPending() const { return reconnectTimer_.isValid(); }

    // The socket's call-backs, each for the socket of that serial number.
    void socketDidConnect(unsigned long serial);
    void socketDidRead(unsigned long serial, const std::string& bytes, long tag);
    void socketDidDisconnect(unsigned long serial, const std::optional<net::SocketError>& error);

    // The login document from the current session values, as pretty-printed JSON.
    static std::string loginDocument();

    static constexpr double kConnectTimeout = 3;
    static constexpr double kKeepAliveTimeout = 1;
    static constexpr double kLoginTimeout = 10;
    static constexpr double kKeepAliveInterval = 60;
    static constexpr double kLongestReconnectWait = 60;
    // A connection up this long has proved itself: when it drops, the next connect goes at once.
    static constexpr double kSettledAfter = 60;

private:
    void write(std::string bytes, double timeout, long tag);
    void scheduleReconnect();

    std::string socketHost_;
    uint16_t socketPort_ = 0;
    std::unique_ptr<net::TcpSocket> socket;
    long userData_ = 0;
    // The current socket was cut off by the client: its end does nothing.
    bool cutOff_ = false;
    unsigned long serial_ = 0;
    base::Timer connectTimer;
    base::Timer reconnectTimer_;
    // Connects that failed, or whose connection ended before it had proved itself, since the last
    // connection that did (or the client's own connect): the next waits 0, 1, 2, 4 … up to 60 s.
    unsigned failedConnects_ = 0;
    // When the current socket connected, on the main loop's clock; negative before it has.
    double connectedAt_ = -1;
    bool readQueued_ = false;
    unsigned long readsTaken_ = 0;
    unsigned long loginRequestsAnswered_ = 0;
    int writesInFlight_ = 0;
};
