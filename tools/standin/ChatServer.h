#pragma once

#include "base/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace standin {

// The chat server on 127.0.0.1, on a thread of its own. On each connection it sends its greeting
// (a kind-1 Group: "log in"), counts the client's "longConnect" keep-alives, reads its JSON login
// document and, when that holds the fourteen keys, "loginState" 1 and a session the service issued,
// pushes a kind-6 message (a one-to-one push). Tests script misbehaviour and read back every byte.
class ChatServer {
public:
    // A Group of this kind (msgEnum) with the server's connection state; `text` goes in msgInfo's
    // sendInfo when not empty.
    static std::string group(int kind, const std::string& text = {});

    struct Script {
        // Written on accept, each item as one write; empty: silence.
        std::vector<std::string> greeting = {group(1)};
        // Closes a new connection at once, without a byte.
        bool closeAtOnce = false;
        // Closes a connection once it has received this many bytes (0: never).
        size_t closeAfterBytes = 0;
        // Pushed after a good login document.
        std::string push = group(6, "你有一条新消息");
    };

    // `sessionIssued` answers whether the service issued a session id; null accepts none.
    explicit ChatServer(std::function<bool(const std::string& session)> sessionIssued = nullptr);
    ~ChatServer();
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    // Listens on host:port (0: a free port). False when it cannot.
    bool start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const;

    // For connections accepted from now on.
    void setScript(Script script);
    // Writes bytes, as one write, to every open connection.
    void send(const std::string& bytes);
    // Closes every open connection.
    void dropAll();

    size_t connections() const;
    size_t openConnections() const;
    std::string received() const;
    size_t keepAlives() const;
    // Every login document read, good or not, and how many were good.
    std::vector<base::Json> logins() const;
    size_t goodLogins() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace standin
