/*
 * Runs the HTTP client against real loopback sockets, then checks its URL and file-name helpers as
 * plain functions. A request test starts a request on the shared client, pumps the main loop until
 * the completion fills an optional, and compares the response with what the server recorded. Most
 * tests use the fixture's server(); two raw socket servers serve the tests that must control when
 * body bytes go out or when a connection closes. Those servers work on their own threads and share
 * state with the test under a mutex. Callbacks write into locals of the test, so a request has to
 * complete or be cancelled before those locals go out of scope.
 */
#include "net/HttpClient.h"
#include "base/Text.h"
#include "support/RefusingPort.h"
#include "support/ServiceTest.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using net::HttpClient;
using net::HttpErrorCode;
using net::HttpRequest;
using net::HttpResponse;

// The same size and seed give the same bytes on every run, because the standard fixes the output
// of mt19937. A failing transfer can therefore be repeated exactly.
std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& ch : bytes)
        ch = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// A file that cannot be opened reads as an empty string, so a comparison with non-empty content
// fails without an exception.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller uses it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Answers one request with a body in chunks, each sent only when the test releases it, so the reply
// trickles in on the test's schedule.
class TricklingServer {
public:
    explicit TricklingServer(std::vector<std::string> chunks)
        : chunks_(std::move(chunks))
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the kernel picks a free one at bind; getsockname reads it back
        // below for url().
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listen_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, when the socket is listening and port_ is set. A client may connect before
        // serve() reaches accept, since the kernel queues the connection.
        thread_ = std::thread([this] { serve(); });
    }
    // Stops serve() wherever it blocks: the connection's shutdown ends recv, the notification ends
    // the wait for a release, and the listening socket's shutdown ends an accept that no client
    // has answered.
    ~TricklingServer()
    {
        {
            // serve() closes its descriptor and resets connection_ under this same mutex, so the
            // shutdown here cannot hit a number that was closed and handed out again.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            if (connection_ >= 0)
                ::shutdown(connection_, SHUT_RDWR);
        }
        released_.notify_all();
        ::shutdown(listen_, SHUT_RDWR);
        // The listening socket is closed after the join, so the thread does not call accept on a
        // descriptor number that may already belong to something else.
        thread_.join();
        ::close(listen_);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/trickle"; }
    void release()
    {
        // Releases are counted, not just signalled, so one made before serve() begins to wait is
        // not lost.
        std::lock_guard lock(mutex_);
        ++releasedCount_;
        released_.notify_all();
    }

private:
    void serve()
    {
        // One connection is accepted in the server's whole life; a second request needs a second
        // server.
        int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0)
            return;
        {
            std::lock_guard lock(mutex_);
            connection_ = fd;
        }
        std::string head;
        char buffer[1024];
        // The request head may come in several pieces, so reading goes on until the blank line
        // that ends it. The head's content is not looked at.
        while (head.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            head.append(buffer, static_cast<size_t>(got));
        }
        // The full length is announced before any chunk goes out, so the client knows the body is
        // unfinished while chunks are held back. For the chunks of 6, 5, 6 and 5 bytes used below
        // it is 22.
        size_t total = 0;
        for (const auto& chunk : chunks_)
            total += chunk.size();
        // The head goes out without waiting for a release. MSG_NOSIGNAL makes a send to a closed
        // connection return an error instead of raising SIGPIPE, which would end the test process.
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + std::to_string(total) + "\r\nConnection: close\r\n\r\n";
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        for (size_t i = 0; i < chunks_.size(); ++i) {
            std::unique_lock lock(mutex_);
            // Chunk i needs i + 1 releases: chunk 0 goes at a count of 1, chunk 1 at 2. The
            // predicate also covers a release or a stop that came before the wait.
            released_.wait(lock, [&] { return stopping_ || releasedCount_ > i; });
            if (stopping_)
                break;
            ::send(fd, chunks_[i].data(), chunks_[i].size(), MSG_NOSIGNAL);
        }
        // The loop's own lock has gone out of scope by now, so taking the mutex again does not
        // deadlock. Reset and close happen under one lock for the destructor's sake.
        std::lock_guard lock(mutex_);
        connection_ = -1;
        ::close(fd);
    }

    std::vector<std::string> chunks_;
    int listen_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    size_t releasedCount_ = 0;
    bool stopping_ = false;
    // The accepted descriptor, or -1 before accept and after close; guarded by mutex_.
    int connection_ = -1;
    std::thread thread_;
};

// Keeps connections open between requests and answers them in turn from a script: a step replies
// (and keeps the connection) or closes the connection without a byte; requests past the script get
// {"ret":1}. Every request that arrives is noted, on whichever connection it came.
class ScriptedServer {
public:
    // A default step is a plain 200 reply that leaves the connection open. With close set, the
    // other two fields have no effect.
    struct Step {
        bool close = false;
        int status = 200;
        // Pasted into the reply head as it stands, so each header line in it must carry its own
        // "\r\n".
        std::string extraHeaders;
    };

    explicit ScriptedServer(std::vector<Step> script)
        : script_(std::move(script))
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listen_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: connections are shut down to end the handlers' recv, the accept thread is
    // joined so that handlers_ can no longer grow, and then the handlers are joined. The mutex is
    // released before the joins because each handler takes it on its way out.
    ~ScriptedServer()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (int fd : open_)
                ::shutdown(fd, SHUT_RDWR);
        }
        ::shutdown(listen_, SHUT_RDWR);
        thread_.join();
        for (auto& handler : handlers_)
            handler.join();
        ::close(listen_);
    }

    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // "METHOD /path" of every request read, in order.
    std::vector<std::string> requests() const
    {
        // Returns a copy made under the lock, as handler threads may append while the test
        // compares.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t connections() const
    {
        std::lock_guard lock(mutex_);
        return connections_;
    }

private:
    // A thread for each connection: the client may open a new one while an older one stays idle.
    void serve()
    {
        for (;;) {
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0)
                return;
            // Held until the connection is registered and its handler stored. The destructor
            // therefore either finds the descriptor in open_ or has set stopping_ before the check
            // below.
            std::lock_guard lock(mutex_);
            // A connection accepted after the destructor went through open_ would not be shut down
            // by it, and its handler would block in recv and hang the join.
            if (stopping_) {
                ::close(fd);
                return;
            }
            open_.insert(fd);
            ++connections_;
            // The handler removes and closes its descriptor under one lock, so the destructor
            // cannot shut down a number the kernel has given out again.
            handlers_.emplace_back([this, fd] {
                handle(fd);
                std::lock_guard lock(mutex_);
                open_.erase(fd);
                ::close(fd);
            });
        }
    }

    // Requests one after another on one connection, until a step closes it or the client does.
    void handle(int fd)
    {
        // Lives as long as the connection: bytes read past the end of one request stay here as the
        // start of the next.
        std::string buffer;
        for (;;) {
            size_t end;
            while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
                if (!receive(fd, buffer))
                    return;
            const std::string head = buffer.substr(0, end);
            size_t bodyLength = 0;
            // Header names are case-insensitive, so the search runs on a lowercase copy. The
            // offset is then used on the original head; 17 is the length of "\r\ncontent-length:",
            // and stoul skips the space and stops at the line's end.
            const std::string lower = base::toLower(head);
            if (auto at = lower.find("\r\ncontent-length:"); at != std::string::npos)
                bodyLength = std::stoul(head.substr(at + 17));
            // The 4 is the blank-line separator. With a head of 120 bytes and the 13-byte body
            // "order=7&pwd=x", the request is complete at 137 bytes.
            while (buffer.size() < end + 4 + bodyLength)
                if (!receive(fd, buffer))
                    return;
            buffer.erase(0, end + 4 + bodyLength);
            // The request line loses its last word, so "POST /pay HTTP/1.1" is noted as "POST
            // /pay".
            const std::string line = head.substr(0, head.find("\r\n"));
            Step step;
            {
                // The request is noted before the reply or the close, so a test that has seen
                // either one finds it in requests(). The log and the script position are shared by
                // all connections, so steps are used up in order of arrival, whichever connection
                // carries the request.
                std::lock_guard lock(mutex_);
                requests_.push_back(line.substr(0, line.rfind(' ')));
                if (next_ < script_.size())
                    step = script_[next_++];
            }
            // Returning lets the thread's lambda close the socket: the client has sent a full
            // request and sees the connection end with no reply.
            if (step.close)
                return;
            const std::string body = R"({"ret":1})";
            // HTTP/1.1 connections persist unless a header says otherwise, and Content-Length
            // marks the end of the reply, so the client can keep this connection for its next
            // request.
            std::string reply = "HTTP/1.1 " + std::to_string(step.status)
                + " X\r\nContent-Type: application/json\r\n" + step.extraHeaders
                + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }

    // False means that the peer closed, the socket was shut down or the read failed; the handler
    // ends in each case.
    static bool receive(int fd, std::string& buffer)
    {
        char chunk[4096];
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(got));
        return true;
    }

    std::vector<Step> script_;
    // Index of the next unused step, guarded by mutex_. Once it reaches the script's size,
    // requests get the default step.
    size_t next_ = 0;
    int listen_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    bool stopping_ = false;
    std::set<int> open_;
    size_t connections_ = 0;
    std::vector<std::string> requests_;
    std::thread thread_;
    // Appended to by the accept thread; the destructor walks it without the lock, which works
    // because it has joined that thread first.
    std::vector<std::thread> handlers_;
};

// Starts requests on the shared client, with the checks every completion needs: delivery at most
// once, and on the thread that runs the test's main loop.
class HttpClientTest : public velmora::test::ServiceTest {
protected:
    void TearDown() override
    {
        // The process reset stops the worker before the main loop and the server of this test go.
        ServiceTest::TearDown();
        // Checked after the base teardown, so a stray callback that ran during the reset counts
        // too.
        EXPECT_EQ(wrongThreadCalls, 0) << "a callback ran off the main loop's thread";
    }

    std::string url(const std::string& path) const { return baseUrl() + path; }

    // Counts instead of failing on the spot, so the verdict is given once, in TearDown.
    void noteThread()
    {
        if (std::this_thread::get_id() != testThread)
            ++wrongThreadCalls;
    }

    // The completion writes through a reference to the caller's optional, which must outlive the
    // request or its cancellation. The optional is checked before it is overwritten, so a second
    // delivery shows up as a failure.
    net::HttpTask start(HttpRequest request, std::optional<HttpResponse>& result)
    {
        return HttpClient::shared().send(std::move(request), [this, &result](const HttpResponse& response) {
            noteThread();
            EXPECT_FALSE(result) << "completion delivered twice";
            result = response;
        });
    }

    // The timeout limits how long the loop is pumped and is separate from the request's own
    // time-out. If it runs out, the request is cancelled, since a late completion would write into
    // a local that is gone, and a default response is returned.
    HttpResponse perform(HttpRequest request, double timeout = 5.0)
    {
        std::optional<HttpResponse> result;
        net::HttpTask task = start(std::move(request), result);
        if (!pumpUntil([&] { return result.has_value(); }, timeout))
            task.cancel();
        return result.value_or(HttpResponse{});
    }

    // Taken when the fixture is constructed, which happens on the thread that runs the test body.
    std::thread::id testThread = std::this_thread::get_id();
    int wrongThreadCalls = 0;
};

TEST_F(HttpClientTest, ParametersArriveDecodedAndInOrder)
{
    // The values hold characters with a meaning in a query or form (& = + % / ? #), non-ASCII
    // text, an empty value and a repeated key. The value "%20" must arrive as those three
    // characters, so its percent sign has to be encoded and decoded once. The second "title" shows
    // that pairs are neither merged nor sorted.
    const net::HttpParams params = {
        {"title", "你好，世界"},
        {"amp", "a&b"},
        {"eq", "k=v"},
        {"plus", "1+1"},
        {"space", "a b  c"},
        {"emoji", "😀🎉"},
        {"中文键", "值"},
        {"empty", ""},
        {"title", "second"},
        {"percent", "%20"},
        {"slash", "/?#"},
    };

    for (const char* path : {"/echo", "/form", "/json"})
        server().enqueue(path, standin::Reply::json({{"ret", 1}}));
    HttpResponse get = perform(HttpRequest::get(url("/echo?fixed=1"), params));
    ASSERT_TRUE(get.ok()) << get.error->message;
    HttpResponse form = perform(HttpRequest::postForm(url("/form"), params));
    ASSERT_TRUE(form.ok()) << form.error->message;
    base::Json document = {{"text", "中文 & emoji 😀"}, {"n", 3}};
    HttpResponse json = perform(HttpRequest::postJson(url("/json"), document));
    ASSERT_TRUE(json.ok()) << json.error->message;

    auto gets = server().requests("/echo");
    ASSERT_EQ(gets.size(), 1u);
    // The query already in the URL comes first, and the parameters follow it in their given order.
    net::HttpParams expectedQuery = {{"fixed", "1"}};
    expectedQuery.insert(expectedQuery.end(), params.begin(), params.end());
    EXPECT_EQ(gets[0].method, "GET");
    EXPECT_EQ(gets[0].query, expectedQuery);

    auto forms = server().requests("/form");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].method, "POST");
    EXPECT_EQ(forms[0].form, params);

    auto jsons = server().requests("/json");
    ASSERT_EQ(jsons.size(), 1u);
    EXPECT_EQ(net::mediaType(jsons[0].header("Content-Type")), "application/json");
    // Compared as parsed documents, so the spacing and key order the client writes do not matter.
    EXPECT_EQ(base::parseJson(jsons[0].body), document);
}

TEST_F(HttpClientTest, ReplyCarriesStatusHeadersBodyAndParsedJson)
{
    standin::Reply reply = standin::Reply::json({{"ret", 1}, {"msg", "好"}});
    reply.headers["X-Trace"] = "abc";
    server().enqueue("/ok", reply);
    HttpRequest request = HttpRequest::get(url("/ok"));
    request.parseJson = true;
    request.acceptableContentTypes = {"application/json", "text/json"};

    HttpResponse response = perform(request);

    ASSERT_TRUE(response.ok()) << response.error->message;
    EXPECT_EQ(response.status, 200);
    // The reply sets "X-Trace" and the lookup uses lower case, so header names must match without
    // regard to case.
    EXPECT_EQ(response.header("x-trace"), "abc");
    // Parsing the JSON must leave the raw body available as well.
    EXPECT_EQ(response.body, reply.body);
    ASSERT_TRUE(response.json);
    EXPECT_EQ((*response.json)["msg"], "好");
}

// One reply, the request settings it meets, and the error code and status that must come out.
struct FailureCase {
    const char* name;
    standin::Reply reply;
    double timeout;
    std::set<std::string> accepted;
    bool parseJson;
    HttpErrorCode code;
    int status;
};

TEST_F(HttpClientTest, FailuresCarryTheirCodeAndNeverRet)
{
    // HTML is accepted here, so the "notjson" row passes the type check and fails at parsing, as
    // it is meant to.
    const std::set<std::string> apiTypes
        = {"application/json", "text/json", "text/javascript", "text/html", "text/plain"};
    const FailureCase cases[] = {
        {"type", standin::Reply::text("<x/>", "application/xml"), 10, apiTypes, false,
            HttpErrorCode::UnacceptableContentType, 200},
        {"notjson", standin::Reply::text("<html>oops</html>", "text/html"), 10, apiTypes, true,
            HttpErrorCode::NotJson, 200},
        {"status", standin::Reply::json({{"ret", 0}, {"msg", "boom"}}, 500), 10, apiTypes, true,
            HttpErrorCode::HttpStatus, 500},
        {"dropped", standin::Reply::dropped(), 10, {}, false, HttpErrorCode::NoConnection, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("/fail/") + c.name;
        server().enqueue(path, c.reply);
        HttpRequest request = HttpRequest::get(url(path));
        request.timeout = c.timeout;
        request.acceptableContentTypes = c.accepted;
        request.parseJson = c.parseJson;

        HttpResponse response = perform(request);

        ASSERT_TRUE(response.error);
        EXPECT_EQ(response.error->code, c.code) << net::toString(response.error->code);
        // An unacceptable type or a body that is not JSON keeps the reply's 200; a dropped
        // connection has no reply, so its status is 0.
        EXPECT_EQ(response.error->status, c.status);
        EXPECT_EQ(response.status, c.status);
        const base::Json& info = response.error->userInfo;
        EXPECT_TRUE(info.is_object());
        // The 500 row's body does contain "ret", so this shows that the fields of a failed reply
        // do not leak into the error's own information.
        EXPECT_FALSE(info.contains("ret"));
        EXPECT_EQ(info.value("NSLocalizedDescription", ""), response.error->message);
        EXPECT_FALSE(response.error->message.empty());
        if (c.code == HttpErrorCode::HttpStatus) {
            // An HTTP error still hands over the server's body, so a caller can read what it said.
            EXPECT_EQ(response.body, c.reply.body);
            EXPECT_EQ(info.value("status", 0), 500);
        }
    }
}

TEST_F(HttpClientTest, SilentServerTimesOutOnTheLoopsClock)
{
    standin::Reply silent = standin::Reply::json({{"ret", 1}});
    silent.hold = std::make_shared<standin::Hold>(); // never released: only the time-out can end the request
    server().enqueue("/slow", silent);
    HttpRequest request = HttpRequest::get(url("/slow"));
    request.timeout = 30;

    std::optional<HttpResponse> result;
    // The returned handle is dropped at once and the request goes on, so letting go of a task does
    // not cancel it.
    start(std::move(request), result);
    // The clock moves only once the server has the request; otherwise the advance could come
    // before the transfer is under way.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("/slow").empty(); }));
    // 29 virtual seconds stay within the limit of 30; the 2 more below make 31 and pass it.
    advance(29);
    EXPECT_FALSE(result);

    advance(2);
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, HttpErrorCode::TimedOut) << net::toString(result->error->code);
    EXPECT_EQ(result->error->userInfo.value("code", 0), -1001);
    EXPECT_EQ(HttpClient::shared().activeCount(), 0u);
}

TEST_F(HttpClientTest, ActivityRestartsTheTimeOut)
{
    // The time-out is one of inactivity: a reply that takes longer than it in all, in gaps shorter
    // than it, arrives; one gap longer than it fails the transfer.
    struct Case {
        const char* name;
        std::vector<double> gaps; // virtual seconds before each chunk after the first
        bool timesOut;
    } cases[] = {
        {"short gaps", {20, 20, 20}, false},
        {"one long gap", {20, 31}, true},
    };
    // Four chunks and three gaps of 20 add up to 60 virtual seconds, twice the time-out, yet no
    // single gap reaches 30.
    const std::vector<std::string> chunks = {"alpha-", "beta-", "gamma-", "delta"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TricklingServer trickling(chunks);
        // The pointer difference is the row's index, so the cases write to 0.bin and 1.bin.
        const std::string path = home() + "/" + std::to_string(&c - cases) + ".bin";
        HttpRequest request = HttpRequest::download(trickling.url(), path);
        request.timeout = 30;
        int64_t arrived = 0;
        request.onDownloadProgress = [&](int64_t written, int64_t) { arrived = written; };
        std::optional<HttpResponse> result;
        net::HttpTask task = start(std::move(request), result);
        // A case left early delivers nothing into its finished scope.
        struct CancelOnExit {
            const net::HttpTask& task;
            // Declared after result, arrived and task, this guard is destroyed before them, so the
            // cancel runs while all that the callbacks refer to still exists.
            ~CancelOnExit() { task.cancel(); }
        } cancelOnExit{task};

        // Each chunk in, and the news of it delivered (nothing left posted), before the clock moves.
        size_t expected = 0;
        // Sends one chunk and waits until the progress count matches every byte released so far: 6
        // after the first chunk, 11 after the second. A nextDueIn() of 0 means that something is
        // still waiting on the loop. A result ends the wait too, as no further progress will
        // follow it.
        auto deliver = [&](size_t i) {
            trickling.release();
            expected += chunks[i].size();
            return pumpUntil([&] {
                return (arrived == static_cast<int64_t>(expected) && loop().nextDueIn() != 0) || result;
            });
        };
        ASSERT_TRUE(deliver(0));
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            advance(c.gaps[i]);
            // After a gap this long the transfer is expected to fail, so no chunk follows. In the
            // second case two chunks arrive, 20 seconds apart, and the 31-second gap ends it.
            if (c.gaps[i] >= 30)
                break;
            ASSERT_TRUE(deliver(i + 1));
        }
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
        if (c.timesOut) {
            ASSERT_TRUE(result->error);
            EXPECT_EQ(result->error->code, HttpErrorCode::TimedOut) << net::toString(result->error->code);
        } else {
            ASSERT_TRUE(result->ok()) << result->error->message;
            EXPECT_EQ(readFile(path), "alpha-beta-gamma-delta");
        }
    }
}

// A POST is an action: curl must never send it a second time on its own. It does so when a connection
// it reuses closes before any reply, which a server ending an idle connection at the wrong moment
// causes; the loss has to reach the caller as a failure instead. A redirect's hop would go on a pooled
// connection whatever the first hop did, so a redirected POST goes no further and fails.
TEST_F(HttpClientTest, APostIsSentOnceAndALostReplyFailsIt)
{
    using Step = ScriptedServer::Step;
    struct Case {
        const char* what;
        std::vector<Step> script;
        // A request before the POST, leaving a connection the POST could reuse: "GET", "POST" or none.
        const char* before;
        // The server's whole log, so a POST sent twice shows up as an extra entry.
        std::vector<std::string> expected;
        HttpErrorCode code;
    };
    // A 307 keeps the method and body, so following it would send the POST again, here to the same
    // path.
    const Step redirect{false, 307, "Location: /pay\r\n"};
    // In the first row the GET takes the 200 and leaves its connection open, and the POST takes
    // the close. A resend would run past the script, get {"ret":1} and look like success. In the
    // redirect rows the last step is reached only if the redirect is followed.
    const std::vector<Case> cases = {
        {"on a connection a GET left open", {Step{}, Step{true}}, "GET", {"GET /before", "POST /pay"},
            HttpErrorCode::NoConnection},
        {"after another POST", {Step{}, Step{true}}, "POST", {"POST /before", "POST /pay"},
            HttpErrorCode::NoConnection},
        {"redirected elsewhere", {Step{false, 307, "Location: /pay/again\r\n"}, Step{true}}, nullptr,
            {"POST /pay"}, HttpErrorCode::HttpStatus},
        {"redirected to itself with a GET's connection pooled", {Step{}, redirect, Step{true}}, "GET",
            {"GET /before", "POST /pay"}, HttpErrorCode::HttpStatus},
        {"redirected to itself after another POST", {Step{}, redirect, Step{true}}, "POST",
            {"POST /before", "POST /pay"}, HttpErrorCode::HttpStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case starts with an empty log and the first step of its script.
        ScriptedServer server(c.script);
        if (c.before) {
            const std::string url = server.url("/before");
            HttpResponse response
                = perform(std::string(c.before) == "GET" ? HttpRequest::get(url)
                                                         : HttpRequest::postForm(url, {{"n", "1"}}));
            ASSERT_TRUE(response.ok()) << response.error->message;
        }
        HttpResponse response
            = perform(HttpRequest::postForm(server.url("/pay"), {{"order", "7"}, {"pwd", "x"}}), 30);

        EXPECT_EQ(server.requests(), c.expected);
        EXPECT_TRUE(response.error) << "the lost reply was reported as an answer";
        if (response.error) {
            EXPECT_EQ(response.error->code, c.code) << net::toString(response.error->code);
        }
    }
    // JSON and multipart bodies are actions alike.
    for (HttpRequest post : {HttpRequest::postJson("", {{"order", 7}}),
             HttpRequest::postMultipart("", {{"order", "7"}}, {{"f", "a.txt", "text/plain", "abc", ""}})}) {
        ScriptedServer server({Step{}, Step{true}});
        ASSERT_TRUE(perform(HttpRequest::get(server.url("/warm"))).ok());
        // The requests are built with an empty URL because the port is known only once the server
        // exists.
        post.url = server.url("/pay");
        HttpResponse response = perform(post, 30);
        EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET /warm", "POST /pay"}));
        EXPECT_TRUE(response.error);
    }
}

TEST_F(HttpClientTest, AGetFollowsARedirect)
{
    // The script holds just the redirect; the request for /there runs past it and gets the default
    // 200.
    ScriptedServer server({ScriptedServer::Step{false, 302, "Location: /there\r\n"}});
    HttpResponse response = perform(HttpRequest::get(server.url("/here")));
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET /here", "GET /there"}));
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithCannotConnect)
{
    velmora::test::RefusingPort refusing;
    HttpResponse response
        = perform(HttpRequest::get("http://127.0.0.1:" + std::to_string(refusing.port()) + "/x"));
    ASSERT_TRUE(response.error);
    // Differs from NoConnection, which the tests above expect when a connection was made and then
    // closed without a reply.
    EXPECT_EQ(response.error->code, HttpErrorCode::CannotConnect);
    EXPECT_FALSE(response.error->userInfo.contains("ret"));
}

TEST_F(HttpClientTest, MultipartPartsArriveByteIdenticalWithUploadProgress)
{
    // The explicit length of 12 is needed because the literal starts with a NUL and would
    // otherwise give an empty string. The bytes include "\r\n--", the way a multipart delimiter
    // begins, so the content must not be taken for a boundary.
    std::string binary("\x00\x01\xff\r\n--\x00 end", 12);
    std::string fileBytes = randomBytes(300 * 1024, 7);
    std::string filePath = home() + "/voice.amr";
    writeFile(filePath, fileBytes);

    server().enqueue("/upload", standin::Reply::json({{"ret", 1}}));
    // The first file part carries its bytes in memory; the second leaves them empty and names a
    // file on disk to be read.
    HttpRequest request = HttpRequest::postMultipart(url("/upload"), {{"uid", "42"}, {"note", "语音 & more"}},
        {
            {"image", "照片.jpg", "image/jpeg", binary, ""},
            {"voice", "voice.amr", "audio/amr", "", filePath},
        });
    int64_t stepSum = 0;
    // Starts at -1 so that the first report passes the strictly-growing check below.
    int64_t lastSent = -1;
    int64_t lastExpected = -1;
    request.onUploadProgress = [&](int64_t step, int64_t sent, int64_t expected) {
        noteThread();
        EXPECT_GT(step, 0);
        EXPECT_GT(sent, lastSent);
        stepSum += step;
        lastSent = sent;
        lastExpected = expected;
    };
    HttpResponse response = perform(request);
    ASSERT_TRUE(response.ok()) << response.error->message;

    auto received = server().requests("/upload");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].form, (net::HttpParams{{"uid", "42"}, {"note", "语音 & more"}}));
    std::vector<standin::Part> files;
    // Keeps the parts that have a file name, so ordinary fields listed among the parts would not
    // upset the count of two.
    for (const auto& part : received[0].files) {
        if (!part.filename.empty())
            files.push_back(part);
    }
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "image");
    EXPECT_EQ(files[0].filename, "照片.jpg");
    EXPECT_EQ(files[0].contentType, "image/jpeg");
    EXPECT_TRUE(files[0].content == binary);
    EXPECT_EQ(files[1].name, "voice");
    EXPECT_EQ(files[1].filename, "voice.amr");
    EXPECT_EQ(files[1].contentType, "audio/amr");
    // Compared inside EXPECT_TRUE, so a mismatch does not print 300 KB of binary data.
    EXPECT_TRUE(files[1].content == fileBytes);

    // The expected total covers the whole multipart body, with its fields, part headers and the
    // image, so it must exceed the 307200 bytes of the voice file alone.
    EXPECT_GT(lastExpected, static_cast<int64_t>(fileBytes.size()));
    EXPECT_EQ(lastSent, lastExpected);
    // The steps have to add up to the running count: no byte is reported twice or left out.
    EXPECT_EQ(stepSum, lastSent);
}

TEST_F(HttpClientTest, MissingUploadFileFailsWithoutSending)
{
    HttpResponse response = perform(HttpRequest::postMultipart(
        url("/upload"), {}, {{"voice", "v.amr", "audio/amr", "", home() + "/missing.amr"}}));
    ASSERT_TRUE(response.error);
    EXPECT_EQ(response.error->code, HttpErrorCode::Other);
    // The unreadable file is noticed before a request reaches the server.
    EXPECT_TRUE(server().requests("/upload").empty());
}

TEST_F(HttpClientTest, ADownloadReportsOnlyBytesAlreadyInItsFile)
{
    // The streaming player decodes up to the reported count while the file grows: each report's
    // bytes must be readable from the file when it arrives, though the pieces are written in batches.
    const std::string served = randomBytes(3 * 1024 * 1024 + 123, 7);
    server().serveFile("/files/growing.bin", served, "application/octet-stream");
    const std::string path = home() + "/growing.bin";
    HttpRequest request = HttpRequest::download(url("/files/growing.bin"), path);
    std::vector<int64_t> reported;
    request.onDownloadProgress = [&](int64_t written, int64_t expected) {
        EXPECT_EQ(expected, static_cast<int64_t>(served.size()));
        std::error_code ignored;
        // If the file cannot be examined, file_size returns the largest unsigned value, which
        // becomes -1 here. The check below then fails for any positive count, with no exception
        // thrown inside the callback.
        const auto inFile = static_cast<int64_t>(std::filesystem::file_size(path, ignored));
        EXPECT_LE(written, inFile);
        EXPECT_TRUE(reported.empty() || written > reported.back());
        reported.push_back(written);
    };
    std::optional<HttpResponse> result;
    net::HttpTask task = start(std::move(request), result);
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->ok()) << result->error->message;
    ASSERT_FALSE(reported.empty());
    // The last report must cover the end of the file, though earlier ones may have skipped over
    // several pieces.
    EXPECT_EQ(reported.back(), static_cast<int64_t>(served.size()));
    EXPECT_TRUE(readFile(path) == served);
}

TEST_F(HttpClientTest, AFastDownloadWakesTheMainLoopForItsProgressOnlyNowAndThen)
{
    // Every report wakes the main loop: a download arriving in many rounds of reading within a few
    // milliseconds is told in about one report per 20 ms, not one per round, and the last report
    // still counts every byte.
    const std::string served = randomBytes(4 * 1024 * 1024, 11);
    server().serveFile("/files/fast.bin", served, "application/octet-stream");
    HttpRequest request = HttpRequest::download(url("/files/fast.bin"), home() + "/fast.bin");
    int reports = 0;
    int64_t last = 0;
    request.onDownloadProgress = [&](int64_t written, int64_t) {
        ++reports;
        last = written;
    };
    std::optional<HttpResponse> result;
    // Taken before the request starts, so the measured time covers every moment in which a report
    // could be made.
    const auto started = std::chrono::steady_clock::now();
    net::HttpTask task = start(std::move(request), result);
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(result->ok()) << result->error->message;
    EXPECT_EQ(last, static_cast<int64_t>(served.size()));
    // The division gives whole 20 ms periods in real time: a transfer of 130 ms counts 6 and may
    // report 8 times. The 2 leaves room for reports at the start and the end.
    EXPECT_LE(reports, 2 + took / std::chrono::milliseconds(20)) << "in " << took.count() << " ns";
}

TEST_F(HttpClientTest, PausedAndResumedDownloadIsByteIdentical)
{
    const std::string served = randomBytes(4 * 1024 * 1024, 11);
    server().serveFile("/files/big.bin", served, "application/octet-stream");

    // Paused mid-transfer, and paused when the worker had already finished but the main loop had not
    // yet delivered: either way the resumed download ends byte-identical.
    for (bool pauseWhenFinished : {false, true}) {
        SCOPED_TRACE(pauseWhenFinished ? "paused when finished" : "paused mid-transfer");
        // Leaves just this pass's fetches in the log, which the check for exactly two of them
        // relies on.
        server().clearRequests();
        std::string path = home() + (pauseWhenFinished ? "/late.bin" : "/big.bin");
        std::optional<HttpResponse> result;
        // Declared before the callback that pauses it. Callbacks run while this thread pumps the
        // loop, so the assignment from start() is done before the first report arrives.
        net::HttpTask task;
        std::vector<std::pair<int64_t, int64_t>> reports;
        HttpRequest request = HttpRequest::download(url("/files/big.bin"), path);
        auto record = [&](int64_t written, int64_t expected) {
            noteThread();
            reports.emplace_back(written, expected);
            // Pauses on the first report alone; those that follow the resume must run through.
            if (reports.size() == 1) {
                EXPECT_TRUE(task.pause());
            }
        };
        if (!pauseWhenFinished)
            request.onDownloadProgress = record;
        task = start(request, result);

        if (pauseWhenFinished) {
            // The loop stands still while the worker writes the whole file and posts its completion
            // (or is about to): the pause comes before the main loop delivers anything.
            auto written = [&] {
                // On an error file_size returns the largest unsigned value, which differs from the
                // served size, so the wait goes on until the file exists in full.
                std::error_code ignored;
                return std::filesystem::file_size(path, ignored) == served.size();
            };
            ASSERT_TRUE(holdUntil([&] { return written() && loop().nextDueIn() == 0; }));
            EXPECT_TRUE(task.pause());
        } else {
            pumpUntil([&] { return !reports.empty(); });
        }
        EXPECT_TRUE(task.isPaused());
        // Still to complete, but not moving.
        EXPECT_EQ(HttpClient::shared().activeCount(), 1u);
        // A paused transfer still counts as active, since it has yet to complete, but not as
        // running.
        EXPECT_EQ(HttpClient::shared().runningCount(), 0u);
        // The worker handles commands in order, so once a later request completed, whatever the
        // paused transfer had sent on its way has been delivered, and must have been dropped.
        EXPECT_NE(perform(HttpRequest::get(url("/sentinel"))).status, 0);
        EXPECT_FALSE(result);
        EXPECT_EQ(reports.size(), pauseWhenFinished ? 0u : 1u);
        // The size is read while the transfer is paused, because the resumed request has to start
        // at exactly this offset.
        auto partial = std::filesystem::file_size(path);
        // Mid-transfer the file is normally partial; on a loaded machine the worker may have written
        // everything before the main loop got to pause, which is the other case's path.
        EXPECT_TRUE(pauseWhenFinished ? partial == served.size() : partial <= served.size()) << partial;

        // Clears the test's own copy. The client was given another, so the resumed transfer still
        // reports through record, as the check on the last report below requires.
        request.onDownloadProgress = nullptr;
        ASSERT_TRUE(task.resume());
        EXPECT_FALSE(task.resume());
        EXPECT_EQ(HttpClient::shared().runningCount(), 1u);
        pumpUntil([&] { return result.has_value(); });
        ASSERT_TRUE(result && result->ok()) << (result && result->error ? result->error->message : "none");
        // The resumed fetch asks for a range and is answered as partial content, even when the
        // whole file was on disk already.
        EXPECT_EQ(result->status, 206);
        EXPECT_EQ(result->filePath, path);
        EXPECT_TRUE(readFile(path) == served);
        if (!pauseWhenFinished) {
            ASSERT_FALSE(reports.empty());
            // Counts after a resume include the bytes from before the pause: both numbers are the
            // full size, not the remainder.
            EXPECT_EQ(reports.back(), (std::pair<int64_t, int64_t>(served.size(), served.size())));
        }
        auto fetches = server().requests("/files/big.bin");
        ASSERT_EQ(fetches.size(), 2u);
        EXPECT_EQ(fetches[0].header("Range"), "");
        // With 1000000 bytes on disk the second fetch asks for "bytes=1000000-"; when the pause
        // came after the whole file it asks from 4194304, its very end.
        EXPECT_EQ(fetches[1].header("Range"), "bytes=" + std::to_string(partial) + "-");
    }
}

TEST_F(HttpClientTest, CancelledRequestsDeliverNothing)
{
    standin::Reply slow = standin::Reply::json({{"ret", 1}});
    slow.delay = 0.2;
    server().enqueue("/cancelled", slow);
    server().serveFile("/files/cancelled.bin", randomBytes(4 * 1024 * 1024, 3), "application/octet-stream");
    standin::Reply sentinel = standin::Reply::json({{"ret", 1}});
    // Longer than the 0.2 s of the cancelled reply, so by the time the sentinel completes a
    // wrongly delivered reply would have been counted.
    sentinel.delay = 0.4;
    server().enqueue("/sentinel", sentinel);

    int calls = 0;
    auto plain = HttpClient::shared().send(
        HttpRequest::get(url("/cancelled")), [&](const HttpResponse&) { ++calls; });
    plain.cancel();
    std::string path = home() + "/cancelled.bin";
    net::HttpTask download;
    HttpRequest request = HttpRequest::download(url("/files/cancelled.bin"), path);
    request.onDownloadProgress = [&](int64_t, int64_t) {
        // Counted before the cancel. The first report makes it 1, and any later report or
        // completion from either request would make it 2.
        ++calls;
        download.cancel();
    };
    download = HttpClient::shared().send(request, [&](const HttpResponse&) { ++calls; });
    pumpUntil([&] { return calls > 0; });
    EXPECT_FALSE(download.isActive());

    HttpResponse last = perform(HttpRequest::get(url("/sentinel")));
    EXPECT_TRUE(last.ok());
    EXPECT_EQ(calls, 1) << "only the progress report that cancelled";
    EXPECT_FALSE(plain.isActive());
    EXPECT_EQ(HttpClient::shared().activeCount(), 0u);
    // Cancelling a download also removes what it had written so far.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HttpClientTest, DownloadOnNameClashPicksTheNextFreeName)
{
    server().serveFile("/files/a.txt", "fresh", "text/plain");
    // With a.txt and a-1.txt both taken, a-2.txt is the first free name.
    writeFile(home() + "/a.txt", "old");
    writeFile(home() + "/a-1.txt", "old1");

    HttpRequest request = HttpRequest::download(url("/files/a.txt"), home() + "/a.txt");
    request.renameOnClash = true;
    HttpResponse response = perform(request);

    ASSERT_TRUE(response.ok()) << response.error->message;
    EXPECT_EQ(response.filePath, home() + "/a-2.txt");
    EXPECT_EQ(readFile(home() + "/a-2.txt"), "fresh");
    EXPECT_EQ(readFile(home() + "/a.txt"), "old");

    // An HTTP error must not leave its reply behind under the name meant for the download.
    HttpResponse missing = perform(HttpRequest::download(url("/files/none.txt"), home() + "/none.txt"));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code, HttpErrorCode::HttpStatus);
    EXPECT_FALSE(std::filesystem::exists(home() + "/none.txt"));
}

TEST(HttpEncodingTest, NumberedFileNames)
{
    // The number goes before the last extension of the file name. A dot that starts the name, as
    // in .profile, or one in a directory, as in /d.dir/file, does not begin an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/a.txt", "/d/a-3.txt"},
        {"/d/noext", "/d/noext-3"},
        {"/d/.profile", "/d/.profile-3"},
        {"/d/a.tar.gz", "/d/a.tar-3.gz"},
        {"/d.dir/file", "/d.dir/file-3"},
        {"照片.jpg", "照片-3.jpg"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(net::numberedFileName(path, 3), expected) << path;
}

TEST(HttpEncodingTest, QueryIsAppendedBeforeTheFragment)
{
    // The separator depends on how the URL ends: "?" when it has no query, "&" after an existing
    // one, and nothing when it already ends in "?" or "&". The space becomes %20 and the plus %2B,
    // so neither can be mistaken for the other when decoded.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/p", "http://h/p?a=1&b=%E4%B8%AD%20%2B"},
        {"http://h/p?x=1", "http://h/p?x=1&a=1&b=%E4%B8%AD%20%2B"},
        {"http://h/p?", "http://h/p?a=1&b=%E4%B8%AD%20%2B"},
        {"http://h/p?x=1&", "http://h/p?x=1&a=1&b=%E4%B8%AD%20%2B"},
        {"http://h/p#top", "http://h/p?a=1&b=%E4%B8%AD%20%2B#top"},
    };
    for (const auto& [base, expected] : cases)
        EXPECT_EQ(net::appendQuery(base, {{"a", "1"}, {"b", "中 +"}}), expected) << base;
}

} // namespace
