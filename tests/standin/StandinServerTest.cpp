#include "StandinTestSupport.h"

#include "base/Bundle.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>

namespace velmora::test {
namespace {

using standin::Reply;
using standin::Request;

// Adds nothing to StandinTest, which supplies the servers and clients; it only gives these tests a
// suite name of their own.
class StandinServerTest : public StandinTest { };

// Builds 1056 bytes: four rounds of the 256 byte values, each followed by 8 bytes that look like
// multipart delimiters. Code that stops at a NUL, converts line ends or takes content for a
// boundary would alter them.
std::string allBytes()
{
    std::string bytes;
    for (int round = 0; round < 4; ++round) {
        // The counter is an int because a char could not reach 256 and the loop would never end.
        for (int b = 0; b < 256; ++b)
            bytes += static_cast<char>(b);
        bytes += "\r\n--\r\n\r\n";
    }
    return bytes;
}

// The two queued replies must be used up before the handler registered for the same route gets a
// turn.
TEST_F(StandinServerTest, RouteAnswersFromItsQueueInOrderThenItsHandlerElseNotFound)
{
    server().enqueue("post/list", Reply::json({{"ret", 1}, {"n", 1}}));
    server().enqueue("post/list", Reply::text("second", "text/plain", 503));
    // Atomic because the handler runs on a server thread while the test thread reads the count.
    std::atomic<int> handled{0};
    server().on("post/list", [&](const Request& request) {
        ++handled;
        return Reply::json({{"ret", 1}, {"page", request.param("page")}});
    });
    server().enqueue("/wallet/user/balance", Reply::json({{"ret", 1}, {"balance", "9.50"}}));

    auto c = client();
    auto first = c.Get("/10001?action=post/list&page=1");
    ASSERT_TRUE(first);
    EXPECT_EQ(200, first->status);
    EXPECT_EQ(R"({"ret":1,"n":1})", first->body);
    EXPECT_EQ("application/json", first->get_header_value("Content-Type"));

    auto second = c.Get("/10001?action=post/list&page=2");
    ASSERT_TRUE(second);
    EXPECT_EQ(503, second->status);
    EXPECT_EQ("second", second->body);
    // Still zero after two requests: the handler isn't called while queued replies remain.
    EXPECT_EQ(0, handled);

    auto third = c.Get("/10001?action=post/list&page=3");
    ASSERT_TRUE(third);
    EXPECT_EQ(R"({"ret":1,"page":"3"})", third->body);
    EXPECT_EQ(1, handled);

    // Other services are routed by path, whatever their parameters say.
    auto wallet = c.Get("/wallet/user/balance?action=post/list");
    ASSERT_TRUE(wallet);
    EXPECT_EQ(R"({"ret":1,"balance":"9.50"})", wallet->body);
    EXPECT_EQ(1, handled);

    // Not the API base, an unknown action, an API call without action.
    for (const char* target :
        {"/10002?action=post/list", "/10001?action=post/none", "/10001", "/wallet/user/balance"}) {
        // The balance path is in this list because its single queued reply was spent above and it
        // has no handler to fall back on.
        auto missing = c.Get(target);
        ASSERT_TRUE(missing) << target;
        EXPECT_EQ(404, missing->status) << target;
        EXPECT_EQ(R"({"ret":0,"msg":"not found"})", missing->body) << target;
    }
    EXPECT_EQ(1, handled);
}

TEST_F(StandinServerTest, QueryAndFormFieldsKeepTheirOrderAndAreDecoded)
{
    // `fields` is a vector of pairs, not a map, so that order and repeated names are part of the
    // comparison.
    struct Case {
        const char* encoded;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // A plus sign decodes to a space and %2B to a plus. A name without "=" gets an empty value,
    // the empty piece in "&&" yields no field, and broken escapes such as "%zz" stay as written.
    const Case cases[] = {
        {"title=%E4%B8%AD%E6%96%87%E6%A0%87%E9%A2%98", {{"title", "中文标题"}}},
        {"q=a+b&r=a%2Bb&s=a%20b", {{"q", "a b"}, {"r", "a+b"}, {"s", "a b"}}},
        {"z=1&a=2&m=3&a=4", {{"z", "1"}, {"a", "2"}, {"m", "3"}, {"a", "4"}}},
        {"empty=&flag&&p=100%&bad=%zz%4", {{"empty", ""}, {"flag", ""}, {"p", "100%"}, {"bad", "%zz%4"}}},
        {"%E5%90%8D=%F0%9F%98%80", {{"名", "😀"}}},
    };
    auto c = client();
    for (const Case& test : cases) {
        // Empties the log so that it holds just this case's two requests, the GET first and the
        // POST second.
        server().clearRequests();
        ASSERT_TRUE(c.Get(std::string("/site/echo?") + test.encoded)) << test.encoded;
        ASSERT_TRUE(c.Post("/site/echo", test.encoded, "application/x-www-form-urlencoded; charset=utf-8"))
            << test.encoded;
        auto received = server().requests("/site/echo");
        ASSERT_EQ(2u, received.size());
        EXPECT_EQ(test.fields, received[0].query) << test.encoded;
        EXPECT_TRUE(received[0].form.empty());
        EXPECT_EQ(test.fields, received[1].form) << test.encoded;
        EXPECT_TRUE(received[1].query.empty());
        // Decoding fills `form` but leaves the raw body untouched.
        EXPECT_EQ(test.encoded, received[1].body);
    }
}

// The URL carries no action here, so the server has to read the form before it can pick the route.
TEST_F(StandinServerTest, ActionAndParametersMayComeInTheFormAndFormsMayBeLong)
{
    const std::string text(20000, 'x');
    auto c = client();
    auto reply
        = c.Post("/10001", "s_id=abc&action=post%2Fadd&content=" + text, "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    // The log lists the call under the decoded action, "post/add", although it was sent as
    // "post%2Fadd".
    auto received = server().requests("post/add");
    ASSERT_EQ(1u, received.size());
    EXPECT_TRUE(received[0].api);
    EXPECT_EQ(text, received[0].param("content"));
    EXPECT_EQ("abc", received[0].param("s_id"));
}

// The action is itself one of the parts, so routing depends on the multipart body being parsed.
TEST_F(StandinServerTest, MultipartPartsArriveInOrderByteForByte)
{
    const std::string image = allBytes();
    httplib::MultipartFormDataItems items = {
        {"action", "comm/upload_image", "", ""},
        {"pic", image, "头像 1.jpg", "image/jpeg"},
        {"note", "中文 text\r\n", "", ""},
        {"voice", std::string("#!AMR\n\0\x01", 8), "v.amr", "audio/amr"},
    };
    auto reply = client().Post("/10001?s_id=abc", items);
    ASSERT_TRUE(reply);

    auto received = server().requests("comm/upload_image");
    ASSERT_EQ(1u, received.size());
    const Request& request = received[0];
    // All four parts appear in `files`, including the two that have no filename.
    ASSERT_EQ(4u, request.files.size());
    EXPECT_EQ("action", request.files[0].name);
    EXPECT_EQ("pic", request.files[1].name);
    EXPECT_EQ("头像 1.jpg", request.files[1].filename);
    EXPECT_EQ("image/jpeg", request.files[1].contentType);
    EXPECT_EQ(image, request.files[1].content);
    EXPECT_EQ("中文 text\r\n", request.files[2].content);
    EXPECT_EQ("", request.files[2].filename);
    // The length 8 is spelled out because the data has a NUL after six characters, where a plain
    // string constructor would stop.
    EXPECT_EQ(std::string("#!AMR\n\0\x01", 8), request.files[3].content);
    EXPECT_EQ("audio/amr", request.files[3].contentType);

    // Parts without a filename are also offered as form fields, in their order; the two uploads
    // are not.
    std::vector<std::pair<std::string, std::string>> fields
        = {{"action", "comm/upload_image"}, {"note", "中文 text\r\n"}};
    EXPECT_EQ(fields, request.form);
    EXPECT_EQ("abc", request.param("s_id"));
}

TEST_F(StandinServerTest, ServedFilesAnswerRangeRequests)
{
    std::string bytes = allBytes();
    // Cuts the 1056 bytes down to 1000; the 'z' would only be used if the string were shorter.
    bytes.resize(1000, 'z');
    server().serveFile("/audio/voice.amr", bytes, "audio/amr");

    // `first` and `last` are both inclusive, as in the Range header. A null `range` sends no
    // header at all.
    struct Case {
        const char* range;
        int status;
        std::size_t first, last;
        const char* contentRange;
    };
    // An end beyond the file is cut to 999, and "-10" means the last ten bytes, 990 to 999.
    // "1000-" starts one past the last byte, so it gets 416 with only the total size.
    const Case cases[] = {
        {nullptr, 200, 0, 999, ""},
        {"bytes=0-", 206, 0, 999, "bytes 0-999/1000"},
        {"bytes=400-", 206, 400, 999, "bytes 400-999/1000"},
        {"bytes=100-199", 206, 100, 199, "bytes 100-199/1000"},
        {"bytes=999-999", 206, 999, 999, "bytes 999-999/1000"},
        {"bytes=900-5000", 206, 900, 999, "bytes 900-999/1000"},
        {"bytes=-10", 206, 990, 999, "bytes 990-999/1000"},
        {"bytes=1000-", 416, 0, 0, "bytes */1000"},
    };
    auto c = client();
    for (const Case& test : cases) {
        httplib::Headers headers;
        if (test.range)
            headers.emplace("Range", test.range);
        auto reply = c.Get("/audio/voice.amr", headers);
        const char* name = test.range ? test.range : "(none)";
        ASSERT_TRUE(reply) << name;
        EXPECT_EQ(test.status, reply->status) << name;
        EXPECT_EQ(test.contentRange, reply->get_header_value("Content-Range")) << name;
        if (test.status != 416) {
            // The +1 is for the inclusive end: 100 to 199 is 199 - 100 + 1 = 100 bytes.
            EXPECT_EQ(bytes.substr(test.first, test.last - test.first + 1), reply->body) << name;
            EXPECT_EQ("audio/amr", reply->get_header_value("Content-Type")) << name;
            EXPECT_EQ("bytes", reply->get_header_value("Accept-Ranges")) << name;
        }
    }
}

// The request asks for a slice and for compression, and a scripted reply must ignore both, or
// tests would not receive the bytes they queued.
TEST_F(StandinServerTest, ScriptedRepliesGoOutAsScriptedWhateverTheRequestAsks)
{
    const std::string body = R"({"ret":1,"text":")" + std::string(4000, 'a') + R"("})";
    auto reply = Reply::text(body, "application/json; charset=utf-8", 201);
    reply.headers["X-Request-Id"] = "42";
    server().enqueue("/site/page", reply);

    httplib::Headers headers = {{"Range", "bytes=10-20"}, {"Accept-Encoding", "gzip, deflate, br"}};
    auto answer = client().Get("/site/page", headers);
    ASSERT_TRUE(answer);
    EXPECT_EQ(201, answer->status);
    EXPECT_EQ(body, answer->body);
    EXPECT_FALSE(answer->has_header("Content-Encoding"));
    EXPECT_FALSE(answer->has_header("Content-Range"));
    // The length is that of the full body, not of the 11 bytes the Range header asked for.
    EXPECT_EQ(std::to_string(body.size()), answer->get_header_value("Content-Length"));
    EXPECT_EQ("application/json; charset=utf-8", answer->get_header_value("Content-Type"));
    EXPECT_EQ("42", answer->get_header_value("X-Request-Id"));

    // The request itself is recorded with the headers it was sent with.
    auto received = server().requests("/site/page");
    ASSERT_EQ(1u, received.size());
    // Header names are looked up without regard to case: these two spellings differ from the ones
    // sent.
    EXPECT_EQ("bytes=10-20", received[0].header("range"));
    EXPECT_EQ("gzip, deflate, br", received[0].header("ACCEPT-ENCODING"));
}

// Sends a raw request and returns everything the server wrote before closing.
std::string rawExchange(int port, const std::string& request)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // A marker instead of an empty string, because empty is what the test of dropped replies
    // expects.
    if (fd < 0)
        return "<no socket>";
    // Each recv gives up after five seconds, so a server that keeps the connection open can't hang
    // the test.
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    // A send that takes only part of the request counts as a failure. MSG_NOSIGNAL turns a write
    // to a closed connection into an error return, where SIGPIPE would end the test process.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t n;
        // recv returns 0 once the server has closed the connection, which is the normal way out of
        // this loop.
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            received.append(buffer, static_cast<std::size_t>(n));
        // Marks a connection left open, so that silence isn't mistaken for a close.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            received += "<time-out>";
    }
    ::close(fd);
    return received;
}

// Queues one drop for the raw socket, one for the httplib client and then a normal reply, which
// shows that the route still works.
TEST_F(StandinServerTest, DroppedReplyClosesTheConnectionWithoutAnAnswer)
{
    server().enqueue("comm/get_udid_info", Reply::dropped());
    server().enqueue("comm/get_udid_info", Reply::dropped());
    server().enqueue("comm/get_udid_info", Reply::json({{"ret", 1}}));

    EXPECT_EQ("",
        rawExchange(server().port(),
            "GET /10001?action=comm/get_udid_info HTTP/1.1\r\n"
            "Host: 127.0.0.1\r\n\r\n"));

    auto c = client();
    // The large body checks that a drop also works for a request with much to read.
    auto dropped = c.Post("/10001?action=comm/get_udid_info", std::string(100000, 'u'), "text/plain");
    EXPECT_FALSE(dropped);
    EXPECT_NE(httplib::Error::Success, dropped.error());

    // The server goes on answering, and counts each try.
    auto answered = c.Get("/10001?action=comm/get_udid_info");
    ASSERT_TRUE(answered);
    EXPECT_EQ(R"({"ret":1})", answered->body);
    // Dropped requests are logged like answered ones: the raw one, the failed POST and the final
    // GET make three.
    EXPECT_EQ(3u, server().requests("comm/get_udid_info").size());
}

TEST_F(StandinServerTest, AHeldReplyWaitsForItsReleaseWithoutHoldingUpOtherRequests)
{
    // The returned object controls the reply: nothing is sent on this route until release() is
    // called on it.
    auto hold = server().hold("/stat/slow", Reply::json({{"ret", 1}, {"slow", true}}));

    std::atomic<bool> slowDone{false};
    // The held request blocks its caller, so it runs on a thread and with a client of its own.
    auto slowReply = std::async(std::launch::async, [&] {
        auto reply = client().Get("/stat/slow");
        slowDone = true;
        return reply ? reply->body : std::string("<failed>");
    });
    // Without this wait the fast request could arrive before the slow one, and the test would
    // prove nothing about waiting side by side.
    ASSERT_TRUE(eventually([&] { return server().requests("/stat/slow").size() == 1; }));

    auto fast = client().Get("/stat/fast");
    ASSERT_TRUE(fast);
    // Nothing is scripted for this path; any answer will do, as long as it comes while the other
    // is held.
    EXPECT_EQ(404, fast->status);
    EXPECT_FALSE(slowDone);

    hold->release();
    EXPECT_EQ(R"({"ret":1,"slow":true})", slowReply.get());
    // Released for good: a later reply it holds goes out at once.
    auto again = Reply::json({{"ret", 2}});
    // Attaches the hold that was already released to a new reply, which must then not wait.
    again.hold = hold;
    server().enqueue("/stat/slow", again);
    auto second = client().Get("/stat/slow");
    ASSERT_TRUE(second);
    EXPECT_EQ(R"({"ret":2})", second->body);
}

// Checks only a lower bound, since on a busy machine the reply may take any amount longer.
TEST_F(StandinServerTest, ADelayedReplyComesWhenItsTimeIsUp)
{
    auto slow = Reply::json({{"ret", 1}});
    slow.delay = 0.2;
    server().enqueue("/stat/slow", slow);
    // The clock starts before the request is sent, and it is the steady one, so a change of the
    // system time can't falsify the result.
    const auto start = std::chrono::steady_clock::now();
    auto reply = client().Get("/stat/slow");
    ASSERT_TRUE(reply);
    EXPECT_EQ(R"({"ret":1})", reply->body);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(StandinServerTest, PacedReplyArrivesWholeInSlices)
{
    std::string bytes;
    // The pattern repeats only every 251 bytes, so a lost, doubled or swapped slice shows up in
    // the comparison unless its shift is a multiple of 251.
    for (int i = 0; i < 10007; ++i)
        bytes += static_cast<char>(i * 7 % 251);
    auto paced = Reply::text(bytes, "application/octet-stream");
    paced.pace = 0.1;
    server().enqueue("/img/paced", paced);

    std::string received;
    int pieces = 0;
    // With a receiver the body is handed over in pieces as it arrives, so the test collects it
    // itself. Returning true tells httplib to go on.
    auto reply = client().Get("/img/paced", [&](const char* data, size_t length) {
        received.append(data, length);
        ++pieces;
        return true;
    });
    ASSERT_TRUE(reply);
    EXPECT_EQ(200, reply->status);
    EXPECT_EQ(std::to_string(bytes.size()), reply->get_header_value("Content-Length"));
    EXPECT_EQ(bytes, received);
    // The number of pieces depends on how the network delivers them, so only more than one is
    // required.
    EXPECT_GT(pieces, 1);
}

// Stopping must wake replies that are still waiting; both clients then see a failed request, not a
// late answer.
TEST_F(StandinServerTest, StopCutsPendingDelaysAndHoldsShort)
{
    auto stuck = Reply::json({{"ret", 1}});
    stuck.delay = 24 * 3600; // were it waited out, the test would hang
    server().enqueue("/im/token", stuck);
    auto held = server().hold("/im/held", Reply::json({{"ret", 1}}));
    auto delayed = std::async(std::launch::async, [&] { return bool(client().Get("/im/token")); });
    auto holding = std::async(std::launch::async, [&] { return bool(client().Get("/im/held")); });
    // Both requests must have reached the server before it stops, or a client could fail simply
    // because it never connected.
    ASSERT_TRUE(eventually([&] { return server().requests().size() == 2; }));

    server().stop();
    EXPECT_FALSE(delayed.get());
    EXPECT_FALSE(holding.get());
    // The server ended these connections itself, so they don't count as closed by the client.
    EXPECT_TRUE(server().closedByClient().empty());
}

// Covers both ways a reply can be pending, and checks that the server notices the client leaving
// while it still waits.
TEST_F(StandinServerTest, ClientClosingAHeldOrDelayedReplyIsRecorded)
{
    auto delayed = Reply::json({{"ret", 1}});
    delayed.delay = 24 * 3600;
    server().enqueue("/im/delayed", delayed);
    auto hold = server().hold("/im/held", Reply::json({{"ret", 1}}));

    for (const char* path : {"/im/delayed", "/im/held"}) {
        SCOPED_TRACE(path);
        // Clears the log of requests and of closed connections, so that a count of one is right in
        // both rounds.
        server().clearRequests();
        // A raw socket lets the test choose the exact moment of the close.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server().port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        const std::string request = std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ASSERT_EQ(static_cast<ssize_t>(request.size()), ::send(fd, request.data(), request.size(), 0));
        // The request must be logged before the socket is closed, so that the close falls while
        // the reply is pending.
        ASSERT_TRUE(eventually([&] { return server().requests(path).size() == 1; }));
        EXPECT_TRUE(server().closedByClient().empty());

        ::close(fd);
        // The server finds out about the close on its own time, so this polls instead of checking
        // at once.
        ASSERT_TRUE(eventually([&] { return server().closedByClient().size() == 1; }));
        EXPECT_EQ(server().closedByClient().front().path, path);
    }
    // The closed connection was noticed although the hold was never released.
    EXPECT_FALSE(hold->released());
    // The server goes on answering.
    EXPECT_TRUE(client().Get("/im/other"));
    // Forgetting the requests also forgets the connections closed by clients.
    server().clearRequests();
    EXPECT_TRUE(server().closedByClient().empty());
}

TEST_F(StandinServerTest, RequestLogRecordsEveryRequestFromEveryThread)
{
    auto c = client();
    httplib::Headers headers = {{"X-Client", "velmora"}};
    // The action and session come in the URL and the nick in the form, so param() below has to
    // look in both places.
    ASSERT_TRUE(c.Post("/10001?action=user/update&s_id=abc", headers, "nick=%E9%98%BF",
        "application/x-www-form-urlencoded"));

    auto updates = server().requests("user/update");
    ASSERT_EQ(1u, updates.size());
    const Request& update = updates[0];
    EXPECT_EQ("POST", update.method);
    EXPECT_EQ("/10001", update.path);
    EXPECT_TRUE(update.api);
    EXPECT_EQ("user/update", update.route());
    EXPECT_EQ("velmora", update.header("x-client"));
    EXPECT_EQ("application/x-www-form-urlencoded", update.header("Content-Type"));
    // The body is kept as sent, while param() gives the decoded character.
    EXPECT_EQ("nick=%E9%98%BF", update.body);
    EXPECT_EQ("阿", update.param("nick"));
    EXPECT_EQ("abc", update.param("s_id"));
    EXPECT_FALSE(update.hasParam("uid"));

    // Eight threads sending ten requests each make 80 entries on top of the update above.
    constexpr int kThreads = 8, kEach = 10;
    std::vector<std::future<void>> senders;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while the threads run. Each thread
        // also makes its own client.
        senders.push_back(std::async(std::launch::async, [this, t] {
            auto own = client();
            // Gives every request a distinct id from 0 to 79: thread 3 with i = 4 sends 3 * 10 + 4
            // = 34.
            for (int i = 0; i < kEach; ++i)
                own.Get("/10001?action=post/view&id=" + std::to_string(t * kEach + i));
        }));
    }
    // Waits for all senders before the log is read; otherwise the counts could fall short.
    for (auto& sender : senders)
        sender.get();
    std::set<std::string> ids;
    for (const Request& view : server().requests("post/view"))
        ids.insert(view.param("id"));
    // The set drops repeated ids, so 80 distinct ones mean that no request was lost.
    EXPECT_EQ(std::size_t(kThreads * kEach), ids.size());
    // The total of 81 includes the update and, with the 80 distinct ids, rules out double entries.
    EXPECT_EQ(std::size_t(kThreads * kEach + 1), server().requests().size());

    server().clearRequests();
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(StandinServerTest, ListensOnLoopbackAddressesOnly)
{
    // "localhost" is refused as well: a name is not accepted in place of the loopback address.
    for (const char* host : {"0.0.0.0", "::", "192.168.1.10", "localhost", "example.com", ""}) {
        standin::Server other;
        EXPECT_FALSE(other.start(host, 0)) << host;
    }
    standin::Server loopback;
    // Port 0 lets the system choose a free port, so this server can run beside the fixture's own.
    ASSERT_TRUE(loopback.start("127.0.0.1", 0));
    EXPECT_NE(server().port(), loopback.port());
    EXPECT_EQ("127.0.0.1:" + std::to_string(loopback.port()), loopback.hostPort());
}

// Guards the link between the app's settings and the test servers: a service address that points
// elsewhere would send requests out of the test.
TEST_F(StandinServerTest, ServiceAddressesOfTheBundlePointAtTheServer)
{
    const base::Json& services = base::Bundle::main().infoValue("VelmoraServices");
    ASSERT_TRUE(services.is_object());
    std::string api;
    for (const auto& [key, value] : services.items()) {
        if (key == "chat_port") {
            // The one number: the port of the stand-in's chat server.
            EXPECT_EQ(value, chatServer().port());
            continue;
        }
        ASSERT_TRUE(value.is_string()) << key;
        const std::string address = value.get<std::string>();
        if (address.find(':') == std::string::npos)
            continue; // a socket host, not an HTTP service
        const std::string prefix = server().hostPort();
        // Only the start is compared, because an address may carry a path after the port, as the
        // wallet's does.
        EXPECT_EQ(prefix, address.substr(0, prefix.size())) << key;
        // The prefix must end the address or be followed by a slash. Without this check a server
        // on port 4000 would also match an address on port 40001.
        EXPECT_TRUE(address.size() == prefix.size() || address[prefix.size()] == '/') << key;
        if (key == "api_host")
            api = address;
    }
    EXPECT_EQ(server().hostPort() + "/wallet", services.value("wallet_host", ""));

    // A client that builds its URL from the bundle reaches the server.
    ASSERT_FALSE(api.empty());
    // The bundle's address has no scheme, so it is added here.
    httplib::Client fromBundle("http://" + api);
    server().enqueue("app/get_app_settings", Reply::json({{"ret", 1}}));
    auto reply = fromBundle.Get("/10001?action=app/get_app_settings");
    ASSERT_TRUE(reply);
    EXPECT_EQ(R"({"ret":1})", reply->body);
}

} // namespace
} // namespace velmora::test
