/*
 * Answers HTTP requests on a loopback address with replies set up beforehand. A request enters at
 * respond, which has resolve log it and choose the reply: a queued one, then a handler, a served
 * file, the sample community, and at last a 404. respond then sits out the reply's hold and delay
 * and sends it whole, cut short, slowly or not at all. The set-up and the logs are shared with the
 * caller's threads under one mutex, which is never held during a wait or a handler. stop wakes the
 * waits before it joins the listening thread.
 */
#include "standin/StandinServer.h"

#include "base/Bundle.h"
#include "base/Log.h"
#include "standin/HttpMessage.h"
#include "standin/Listener.h"
#include "standin/SampleCommunity.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

namespace standin {

namespace {

// Numeric loopback addresses only: the stand-in must never be reachable from another machine.
bool isLoopback(const std::string& host)
{
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // For IPv6 this is ::1 alone.
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char above 127 may be; hence the
    // cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "tolvex_10001" → "/10001"
std::string apiPathOfBundle()
{
    // A kind without the prefix is used whole. If nothing is left the result is empty, and respond
    // then treats no request as an API call.
    const std::string kind = base::Bundle::main().infoString("app_kind");
    const std::string prefix = "tolvex_";
    std::string appId = kind.compare(0, prefix.size(), prefix) == 0 ? kind.substr(prefix.size()) : kind;
    return appId.empty() ? std::string() : "/" + appId;
}

} // namespace

Reply Reply::json(const base::Json& body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = base::toJsonString(body);
    reply.contentType = "application/json";
    return reply;
}

Reply Reply::text(std::string body, std::string contentType, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

// Makes respond give up the request without a status or a body. A hold or a delay set on such a
// reply still runs first.
Reply Reply::dropped()
{
    Reply reply;
    reply.drop = true;
    return reply;
}

// The query wins over the form, and the first of several equal names wins. A missing parameter and
// an empty one both read as ""; hasParam tells them apart.
std::string Request::param(const std::string& key) const
{
    for (const auto& [name, value] : query) {
        if (name == key)
            return value;
    }
    for (const auto& [name, value] : form) {
        if (name == key)
            return value;
    }
    return {};
}

bool Request::hasParam(const std::string& key) const
{
    auto named = [&](const auto& field) { return field.first == key; };
    return std::any_of(query.begin(), query.end(), named) || std::any_of(form.begin(), form.end(), named);
}

// Header names are compared without regard to case, as HTTP has it; "range" finds "Range".
std::string Request::header(const std::string& name) const
{
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted)
            return value;
    }
    return {};
}

// The key under which queues, handlers and the log are looked up: the "action" parameter for a
// call to the API path, otherwise the path itself. It depends on `api`, which respond sets.
std::string Request::route() const
{
    return api ? param("action") : path;
}

struct Server::Impl {
    struct File {
        // Shared with the replies being sent, so serveFile can replace a file while an older
        // transfer still reads the old bytes.
        std::shared_ptr<const std::string> bytes;
        std::string contentType;
    };

    std::unique_ptr<Listener> listener;
    std::thread thread;
    // Set by the listening thread when its loop returns, so that start does not wait forever for a
    // loop that has already ended.
    std::atomic<bool> listenerEnded{false};
    std::string host;
    int port = 0;
    std::string apiPath;

    // Guards the queues, handlers, files, sample and both logs below. It is not recursive, so code
    // that holds it must not call the Server methods that lock it.
    mutable std::mutex mutex;
    // Each queued reply is used once, in the order it was added; after the last one the route
    // falls back to its handler, file or sample.
    std::map<std::string, std::deque<Reply>> queues;
    std::map<std::string, Handler> handlers;
    std::map<std::string, File> files;
    std::shared_ptr<SampleCommunity> sample;
    std::vector<Request> log;
    // Requests whose client went away during a hold or a delay. They are in `log` as well.
    std::vector<Request> closedLog;

    std::atomic<bool> stopping{false};

    // False means that there is nothing to send: the reply was a dropped one, or its wait ended
    // early.
    bool respond(Request& request, httplib::Response& response);
    Reply resolve(const Request& request);
    // A file served at a path, whole or the range asked for.
    static Reply fileReply(const File& file, std::string_view rangeHeader);
    enum class Waited { Elapsed, Stopping, ClientClosed };
    // Sleeps on this worker thread until `seconds` pass, the server stops or the client closes the
    // connection.
    Waited wait(double seconds);
    // The same until `hold` is released.
    Waited waitFor(const Hold& hold);
};

bool Server::Impl::respond(Request& request, httplib::Response& response)
{
    // Must come before resolve, whose lookups go through route(). Without the test for an empty
    // apiPath, a request for "/" would count as an API call.
    request.api = !apiPath.empty() && (request.path == apiPath || request.path == apiPath + "/");
    Reply reply = resolve(request);
    const std::string route = request.route().empty() ? request.path : request.route();
    base::log(base::LogLevel::Debug, request.method, " ", route, " ",
        reply.drop ? std::string("dropped") : std::to_string(reply.status));

    if (reply.hold || reply.delay > 0) {
        // The hold comes first, so a delay on the same reply starts counting at the release.
        Waited waited = reply.hold ? waitFor(*reply.hold) : Waited::Elapsed;
        if (waited == Waited::Elapsed && reply.delay > 0)
            waited = wait(reply.delay);
        if (waited == Waited::ClientClosed) {
            std::lock_guard<std::mutex> lock(mutex);
            closedLog.push_back(request);
        }
        if (waited != Waited::Elapsed)
            return false;
    }
    if (reply.drop)
        return false;
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name, value);
    // The first case that fits decides: a shared body is neither cut nor paced, and a cut one is
    // not paced.
    if (reply.sharedBody) {
        // The provider runs after respond has returned, so it holds its own share of the bytes.
        response.set_content_provider(reply.sharedBody->size(), reply.contentType,
            [body = reply.sharedBody](size_t offset, size_t length, httplib::DataSink& sink) {
                return sink.write(body->data() + offset, length);
            });
    } else if (reply.cutAfter && *reply.cutAfter < reply.body.size()) {
        auto body = std::make_shared<const std::string>(std::move(reply.body));
        // Announces the full length but stops at the cut: of 100 bytes with a cut at 30 the client
        // is promised 100 and gets 30, then the provider fails and the transfer breaks off. A cut
        // at or past the end never reaches this branch.
        response.set_content_provider(body->size(), reply.contentType,
            [body, cut = *reply.cutAfter](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset >= cut)
                    return false;
                return sink.write(body->data() + offset, std::min(cut - offset, length));
            });
    } else if (reply.pace > 0 && !reply.body.empty()) {
        auto body = std::make_shared<const std::string>(std::move(reply.body));
        constexpr size_t kSlices = 50;
        // Rounded up, so that a short body still moves at least one byte a slice: 120 bytes give
        // slices of 3, and so 40 of them. There are never more than 50 slices, so the pauses add
        // up to `pace` at the most.
        const size_t slice = (body->size() + kSlices - 1) / kSlices;
        const double pause = reply.pace / kSlices;
        response.set_content_provider(body->size(), reply.contentType,
            [this, body, slice, pause](size_t offset, size_t length, httplib::DataSink& sink) {
                // The pause comes before each slice, the first one included. A client that leaves
                // here ends the transfer but is not added to closedLog.
                if (wait(pause) != Waited::Elapsed)
                    return false;
                return sink.write(body->data() + offset, std::min(slice, length));
            });
    } else if (reply.contentType.empty())
        response.body = std::move(reply.body);
    else
        response.set_content(reply.body, reply.contentType);
    return true;
}

// An empty file also goes through bytesReply.
Reply Server::Impl::fileReply(const File& file, std::string_view rangeHeader)
{
    // A range is cut out of the bytes; the whole file goes out from them without a copy.
    if (file.bytes->empty() || parseRange(rangeHeader, file.bytes->size()).kind != ByteRange::Whole)
        return bytesReply(*file.bytes, file.contentType, rangeHeader);
    // Built from an empty body just for its status and headers; respond takes the length and the
    // bytes from sharedBody.
    Reply reply = bytesReply(std::string(), file.contentType, {});
    reply.sharedBody = file.bytes;
    return reply;
}

Reply Server::Impl::resolve(const Request& request)
{
    Handler handler;
    std::shared_ptr<SampleCommunity> community;
    {
        // The lock covers only the choice. Handler and community are copied out and called after
        // it is released, so a handler may itself call enqueue, on or requests without a deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        // Logged before any wait, so requests() already shows a request that is still held.
        log.push_back(request);
        const std::string route = request.route();
        if (auto queue = queues.find(route); queue != queues.end() && !queue->second.empty()) {
            Reply reply = std::move(queue->second.front());
            queue->second.pop_front();
            return reply;
        }
        if (auto found = handlers.find(route); found != handlers.end()) {
            // Handlers go by route but files by path, so an API call's action never picks a file.
            handler = found->second;
        } else if (auto file = files.find(request.path); file != files.end()) {
            return fileReply(file->second, request.header("Range"));
        } else {
            community = sample;
        }
    }
    if (handler) {
        // An exception ends here as a 500, so that a failing handler shows up as an answer and in
        // the log instead of escaping into the HTTP library.
        try {
            return handler(request);
        } catch (const std::exception& error) {
            base::log(
                base::LogLevel::Error, "standin: handler of ", request.route(), " threw: ", error.what());
            return Reply::text("handler failed", "text/plain", 500);
        } catch (...) {
            base::log(base::LogLevel::Error, "standin: handler of ", request.route(), " threw");
            return Reply::text("handler failed", "text/plain", 500);
        }
    }
    if (community) {
        if (auto reply = community->answer(request))
            return std::move(*reply);
    }
    base::Json notFound;
    notFound["ret"] = 0;
    notFound["msg"] = "not found";
    return Reply::json(notFound, 404);
}

Server::Impl::Waited Server::Impl::wait(double seconds)
{
    using Clock = std::chrono::steady_clock;
    // Watches the connection in short slices, so a stop is noticed soon as well.
    constexpr auto kSlice = std::chrono::milliseconds(10);
    const auto until
        = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        if (stopping)
            return Waited::Stopping;
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero())
            return Waited::Elapsed;
        const auto slice = std::min<Clock::duration>(left, kSlice);
        // Rounded up and at least 1, since a last stretch of 0.4 ms would otherwise become a wait
        // of 0 and spin.
        const int ms = static_cast<int>(
            std::max<long long>(1, std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
        if (Listener::clientClosed(ms))
            return stopping ? Waited::Stopping : Waited::ClientClosed;
    }
}

Server::Impl::Waited Server::Impl::waitFor(const Hold& hold)
{
    // Watches the connection in short slices, so a release or a stop is noticed soon.
    constexpr int kSliceMs = 10;
    // There is no time limit: a hold that is never released lasts until the server stops or the
    // client leaves.
    for (;;) {
        if (stopping)
            return Waited::Stopping;
        if (hold.released())
            return Waited::Elapsed;
        if (Listener::clientClosed(kSliceMs))
            return stopping ? Waited::Stopping : Waited::ClientClosed;
    }
}

Server::Server()
    : impl_(std::make_unique<Impl>())
{
}

// The listening thread uses Impl, and destroying a joinable std::thread ends the program, so it
// has to be joined before the members go.
Server::~Server()
{
    stop();
}

// Returns true only once the listener's loop is running. False means that it was already started,
// that the address is not a loopback one, or that binding or listening failed; after a failure it
// can be called again.
bool Server::start(const std::string& host, int port)
{
    if (impl_->listener)
        return false;
    if (!isLoopback(host)) {
        base::log(
            base::LogLevel::Error, "standin: refusing to listen on ", host, " (loopback addresses only)");
        return false;
    }
    impl_->apiPath = apiPathOfBundle();
    impl_->stopping = false;

    Impl* impl = impl_.get();
    auto listener = std::make_unique<Listener>(
        [impl](Request& request, httplib::Response& response) { return impl->respond(request, response); });
    int bound = listener->bind(host, port);
    if (bound <= 0) {
        base::log(base::LogLevel::Error, "standin: cannot listen on ", host, ":", port);
        return false;
    }
    // Stored before the thread starts, because the thread reaches the listener through impl.
    impl_->listener = std::move(listener);
    impl_->host = host;
    // The port that bind reports, not the one asked for; port() and hostPort() give this one.
    impl_->port = bound;
    impl_->listenerEnded = false;
    impl_->thread = std::thread([impl] {
        impl->listener->listen_after_bind();
        impl->listenerEnded = true;
    });
    // httplib's stop() does nothing until its loop runs; wait for it so that stop() never hangs.
    while (!impl_->listener->is_running() && !impl_->listenerEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (impl_->listenerEnded) {
        // Joins the ended thread and frees the listener, so that the next start finds a clean
        // state.
        stop();
        return false;
    }
    return true;
}

// Does nothing when not started, so calling it twice is fine. The queues, handlers, files and logs
// outlive it and serve again after the next start.
void Server::stop()
{
    if (!impl_->listener)
        return;
    // Set before the shutdown, so workers in a hold, a delay or a paced body leave at their next
    // check, within about 10 ms, and do not keep the join waiting. The listener is freed last,
    // since the thread runs inside it.
    impl_->stopping = true;
    impl_->listener->shutdown();
    if (impl_->thread.joinable())
        impl_->thread.join();
    impl_->listener.reset();
}

int Server::port() const
{
    return impl_->port;
}

std::string Server::hostPort() const
{
    const std::string& host = impl_->host.empty() ? std::string("127.0.0.1") : impl_->host;
    // An IPv6 address has colons of its own, so it goes in brackets: "[::1]:8080".
    if (host.find(':') != std::string::npos)
        return "[" + host + "]:" + std::to_string(impl_->port);
    return host + ":" + std::to_string(impl_->port);
}

void Server::enqueue(const std::string& route, Reply reply)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->queues[route].push_back(std::move(reply));
}

// Queues the reply with a Hold that the caller shares. The request that takes it waits in waitFor
// until the caller releases it; releasing it before the request arrives works too.
std::shared_ptr<Hold> Server::hold(const std::string& route, Reply reply)
{
    auto hold = std::make_shared<Hold>();
    reply.hold = hold;
    enqueue(route, std::move(reply));
    return hold;
}

// An empty handler removes the route's handler. A call already under way runs on with its own
// copy.
void Server::on(const std::string& route, Handler handler)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (handler)
        impl_->handlers[route] = std::move(handler);
    else
        impl_->handlers.erase(route);
}

void Server::serveFile(const std::string& path, std::string bytes, std::string contentType)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->files[path]
        = Impl::File{std::make_shared<const std::string>(std::move(bytes)), std::move(contentType)};
}

// A missing folder is only warned about; the community is still put in place.
void Server::loadSample(const std::string& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        base::log(base::LogLevel::Warning, "standin: no sample community at ", folder);
    // The address is asked for at each call rather than stored, so the sample may be loaded before
    // start has settled the port. The callback keeps `this`, so the community must not be used
    // after the Server is gone.
    auto community = std::make_shared<SampleCommunity>(folder, [this] { return hostPort(); });
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->sample = std::move(community);
}

// Asks the community directly, past the queues, handlers and files, and leaves no entry in the
// log. A handler may call it, as resolve runs handlers without the lock. The shared pointer keeps
// the community alive if loadSample replaces it meanwhile.
std::optional<Reply> Server::sampleAnswer(const Request& request) const
{
    std::shared_ptr<SampleCommunity> community;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        community = impl_->sample;
    }
    return community ? community->answer(request) : std::nullopt;
}

// Looks the session up through a made-up request that carries only "s_id". Without a community or
// with an empty session the answer is "".
std::string Server::sessionUser(const std::string& session) const
{
    std::shared_ptr<SampleCommunity> community;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        community = impl_->sample;
    }
    if (!community || session.empty())
        return {};
    Request request;
    request.query = {{"s_id", session}};
    return community->sessionUser(request);
}

// A copy, so the caller can go through it while workers keep logging.
std::vector<Request> Server::requests() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log;
}

// Compares by route, so API calls are found by their action and not by the path they share.
std::vector<Request> Server::requests(const std::string& route) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<Request> matching;
    for (const Request& request : impl_->log) {
        if (request.route() == route)
            matching.push_back(request);
    }
    return matching;
}

std::vector<Request> Server::closedByClient() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->closedLog;
}

// Empties both logs together; queued replies, handlers and files stay.
void Server::clearRequests()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->log.clear();
    impl_->closedLog.clear();
}

} // namespace standin
