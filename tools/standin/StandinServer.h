#pragma once

#include "base/Json.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// Keeps the replies that carry it back until the test releases it, so that a test can look at the
// client between its request and the reply however slow the machine. The client closing the
// connection or the server stopping ends the wait as well: a held reply never hangs a test.
class Hold {
public:
    // Lets every reply held by it go, now and later.
    void release() { released_ = true; }
    bool released() const { return released_; }

private:
    std::atomic<bool> released_{false};
};

// One scripted answer.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Seconds the server waits before answering (real time: the client's transfer runs on a worker);
    // it gives up early when the client closes the connection.
    double delay = 0;
    // Seconds over which the body goes out, in small slices after one another (a slow transfer whose
    // progress the client sees); it stops when the client closes the connection.
    double pace = 0;
    // Close the connection without answering.
    bool drop = false;
    // Close the connection after this many bytes of the body, its whole length announced (a transfer
    // cut short); null: the whole body goes out.
    std::optional<size_t> cutAfter;
    std::map<std::string, std::string> headers;
    // Held back until released, before `delay`; null: not held.
    std::shared_ptr<Hold> hold;
    // Sent in place of `body` from where it is kept, without a copy (a served file).
    std::shared_ptr<const std::string> sharedBody;

    static Reply json(const base::Json& body, int status = 200);
    static Reply text(std::string body, std::string contentType = "text/plain", int status = 200);
    static Reply dropped();
};

struct Part {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

// One received request, as the client sent it.
struct Request {
    std::string method;
    std::string path;
    // The request target as sent, before decoding ("/a%2Fb?x=1").
    std::string target;
    // Query and form fields in the order sent, values decoded.
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> form;
    // Every part of a multipart body in order; the parts without a filename are also in `form`.
    std::vector<Part> files;
    std::multimap<std::string, std::string> headers;
    std::string body;
    // Sent to the API base ("/<app id>"), so routed by its action.
    bool api = false;

    // The first value of `key` in the query, then in the form; "" when absent.
    std::string param(const std::string& key) const;
    bool hasParam(const std::string& key) const;
    // The first value of a header, whatever the case of its name; "" when absent.
    std::string header(const std::string& name) const;
    // The API action ("action" parameter) or, for the other services, the path.
    std::string route() const;
};

// The community's servers on 127.0.0.1: the API base "/<app id>?action=..." and the other services'
// paths. Requests to the API base are routed by their action; all others by their path. A route
// answers from its queue of scripted replies first, then from its handler, then from the sample
// community, else 404.
class Server {
public:
    using Handler = std::function<Reply(const Request&)>;

    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on host:port (0 = any free port) on a thread of its own. Returns false on failure.
    bool start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const;
    // "127.0.0.1:<port>"
    std::string hostPort() const;

    // Scripting for tests: `route` is an action ("comm/get_udid_info") or a path ("/wallet/user/x").
    void enqueue(const std::string& route, Reply reply);
    // Enqueues `reply` held back until the returned hold is released.
    std::shared_ptr<Hold> hold(const std::string& route, Reply reply);
    void on(const std::string& route, Handler handler);
    // Serves bytes at a path with HTTP Range support (downloads, pause and resume).
    void serveFile(const std::string& path, std::string bytes, std::string contentType);
    // Answers from the JSON fixtures of a sample community folder (resources/sample).
    void loadSample(const std::string& folder);
    // What the sample community answers, whatever is scripted for the route; nullopt without a sample
    // or when it has no answer. A handler may keep the sample's work (a post it publishes) and still
    // change how the reply goes out (held back, dropped).
    std::optional<Reply> sampleAnswer(const Request& request) const;

    // The member whose current session this is; "" for one the sample community did not issue.
    std::string sessionUser(const std::string& session) const;

    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& route) const;
    // The requests whose client closed the connection while their reply was still held back (held or
    // delayed): a cancelled request shows here.
    std::vector<Request> closedByClient() const;
    // Also forgets the closed ones.
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace standin
