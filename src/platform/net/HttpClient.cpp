#include "net/HttpClient.h"

#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace net {
namespace detail {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr size_t kIdleEasyHandles = 8;
constexpr long kMaxPollMs = 1000;
// After a transfer ends the next request usually follows within microseconds (the completion
// sends it); waiting that long awake saves the cost of waking a sleeping thread.
constexpr auto kIdleSpin = std::chrono::microseconds(300);

// What the main thread and the worker both see of one request.
struct TaskShared {
    // The attempt the worker should be running: 0 while paused or cancelled, a fresh number for
    // each resume. Written on the main thread only; the worker stops a transfer of another attempt
    // at its next chunk, and the main thread drops whatever another attempt delivers.
    std::atomic<uint64_t> liveAttempt{1};
    // The download file is ours (we reserved or wrote it), so cancel and failure may remove it.
    std::atomic<bool> ownsFile{false};
    std::atomic<int64_t> sent{0};
    std::atomic<int64_t> sendTotal{-1};
    std::atomic<int64_t> written{0};
    std::atomic<int64_t> writeTotal{-1};
    // A progress report is on its way to the main loop; later changes ride along with it.
    std::atomic<bool> progressQueued{false};
};

struct Command {
    enum class Kind { Start, Pause, Cancel };
    Kind kind = Kind::Start;
    uint64_t id = 0;
    uint64_t attempt = 0;
    // Continue the download in the file instead of replacing it.
    bool resume = false;
    HttpRequest request;
    std::shared_ptr<TaskShared> shared;
    bool reportUpload = false;
    bool reportDownload = false;
};

std::string trim(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    size_t last = text.size();
    while (last > first
        && (text[last - 1] == ' ' || text[last - 1] == '\t' || text[last - 1] == '\r'
            || text[last - 1] == '\n'))
        --last;
    return std::string(text.substr(first, last - first));
}

// Error numbers as the app's URL loading reported them, so logs and messages read the same.
HttpError makeError(
    HttpErrorCode code, int urlCode, std::string message, const std::string& url, int status = 0)
{
    HttpError error;
    error.code = code;
    error.status = status;
    error.message = std::move(message);
    error.userInfo["NSLocalizedDescription"] = error.message;
    error.userInfo["code"] = urlCode;
    error.userInfo["url"] = url;
    if (status)
        error.userInfo["status"] = status;
    return error;
}

const char* statusReason(int status)
{
    switch (status) {
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 405:
        return "method not allowed";
    case 408:
        return "request timed out";
    case 413:
        return "request too large";
    case 416:
        return "requested range not satisfiable";
    case 429:
        return "too many requests";
    case 500:
        return "internal server error";
    case 502:
        return "bad gateway";
    case 503:
        return "service unavailable";
    case 504:
        return "gateway timed out";
    default:
        return status < 500 ? "client error" : "server error";
    }
}

HttpError transportError(CURLcode code, const std::string& url, const char* detail)
{
    HttpError error;
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        error = makeError(HttpErrorCode::CannotConnect, -1004, "Could not connect to the server.", url);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        error = makeError(HttpErrorCode::NoConnection, -1003,
            "A server with the specified hostname could not be found.", url);
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        error = makeError(HttpErrorCode::NoConnection, -1005, "The network connection was lost.", url);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        error = makeError(HttpErrorCode::TimedOut, -1001, "The request timed out.", url);
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        error = makeError(HttpErrorCode::Cancelled, -999, "cancelled", url);
        break;
    case CURLE_WRITE_ERROR:
        error = makeError(HttpErrorCode::Other, -3003, "The file could not be written.", url);
        break;
    case CURLE_READ_ERROR:
        error = makeError(HttpErrorCode::Other, -1100, "A file to upload could not be read.", url);
        break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        error = makeError(HttpErrorCode::Other, -1000, "unsupported URL", url);
        break;
    default:
        error = makeError(HttpErrorCode::Other, -1, curl_easy_strerror(code), url);
        break;
    }
    if (detail && *detail)
        error.userInfo["detail"] = detail;
    return error;
}

// The complete length of a Content-Range value ("bytes 0-9/100", "bytes */100"), or -1.
int64_t completeLength(std::string_view contentRange)
{
    auto slash = contentRange.rfind('/');
    if (slash == std::string_view::npos || slash + 1 >= contentRange.size())
        return -1;
    int64_t length = 0;
    for (char ch : contentRange.substr(slash + 1)) {
        if (ch < '0' || ch > '9' || length > (INT64_MAX - 9) / 10)
            return -1;
        length = length * 10 + (ch - '0');
    }
    return length;
}

// Reserves the first free name among path, name-1.ext, name-2.ext, ... by creating it.
std::string reserveFreeName(const std::string& path, bool& reserved)
{
    for (int counter = 0; counter < 10000; ++counter) {
        std::string candidate = counter == 0 ? path : numberedFileName(path, counter);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            reserved = true;
            return candidate;
        }
        // Anything but a clash (no such folder, no permission) is reported by the transfer.
        if (errno != EEXIST)
            return candidate;
    }
    return path;
}

} // namespace

// One running transfer; owned and touched by the worker only.
struct Transfer {
    uint64_t id = 0;
    uint64_t attempt = 0;
    bool resume = false;
    std::shared_ptr<TaskShared> shared;
    HttpRequest request;
    bool reportUpload = false;
    bool reportDownload = false;
    CURL* easy = nullptr;
    bool added = false;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::string url;
    std::string postBody;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    bool sinkChosen = false;
    FILE* file = nullptr;
    // Bytes already in the file when this attempt started (a resumed download).
    int64_t offset = 0;
    int64_t written = 0;
    bool writeFailed = false;

    SteadyClock::time_point lastActivity;
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    std::weak_ptr<HttpClientCore> core;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool isDownload() const { return !request.downloadPath.empty(); }
    bool isStopped() const { return shared->liveAttempt.load() != attempt; }
};

class HttpClientCore : public std::enable_shared_from_this<HttpClientCore> {
public:
    HttpClientCore();
    ~HttpClientCore();
    HttpClientCore(const HttpClientCore&) = delete;
    HttpClientCore& operator=(const HttpClientCore&) = delete;

    void startWorker();

    // Main thread.
    HttpTask send(HttpRequest request, HttpClient::Completion completion);
    void cancel(uint64_t id);
    bool pause(uint64_t id);
    bool resume(uint64_t id);
    bool isPaused(uint64_t id) const;
    bool isActive(uint64_t id) const { return pending_.count(id) != 0; }
    std::string downloadPath(uint64_t id) const;
    void cancelAll();
    size_t activeCount() const { return pending_.size(); }

private:
    struct Pending {
        HttpClient::Completion completion;
        std::function<void(int64_t, int64_t, int64_t)> onUpload;
        std::function<void(int64_t, int64_t)> onDownload;
        std::shared_ptr<TaskShared> shared;
        // Downloads keep their request to resume with.
        HttpRequest request;
        int64_t lastSent = 0;
        int64_t lastWritten = 0;
        int64_t lastWriteTotal = -1;
        uint64_t attempts = 1;
    };

    // Main thread.
    void deliverProgress(uint64_t id);
    void deliverCompletion(uint64_t id, uint64_t attempt, HttpResponse response);
    // Reports what changed since the last report; false when the task went away meanwhile.
    bool reportProgress(uint64_t id);
    void push(Command command);

    // Worker.
    void run();
    void handle(Command& command);
    void start(Command& command);
    bool setup(Transfer& transfer, std::string& problem);
    void finish(Transfer& transfer, CURLcode code);
    void dispose(Transfer& transfer);
    void complete(const Transfer& transfer, HttpResponse response);
    long expireIdle();
    CURL* acquireEasy();
    void releaseEasy(CURL* easy);
    static void chooseSink(Transfer& transfer);
    static void publishProgress(Transfer& transfer);
    static size_t onWrite(char* data, size_t size, size_t count, void* user);
    static size_t onHeader(char* data, size_t size, size_t count, void* user);
    static int onTransferInfo(
        void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow);

    // Main thread only.
    std::unordered_map<uint64_t, Pending> pending_;
    uint64_t nextId_ = 0;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::vector<Command> commands_;
    bool stopping_ = false;
    std::atomic<bool> hasCommands_{false};

    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::weak_ptr<HttpClientCore> self_;

    // Worker only.
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::vector<CURL*> idleEasy_;
};

HttpClientCore::HttpClientCore()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

HttpClientCore::~HttpClientCore()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (multi_)
        curl_multi_wakeup(multi_);
    if (worker_.joinable())
        worker_.join();
    for (CURL* easy : idleEasy_)
        curl_easy_cleanup(easy);
    if (multi_)
        curl_multi_cleanup(multi_);
}

void HttpClientCore::startWorker()
{
    self_ = weak_from_this();
    worker_ = std::thread([this] { run(); });
}

// ---- Main thread ----

HttpTask HttpClientCore::send(HttpRequest request, HttpClient::Completion completion)
{
    uint64_t id = ++nextId_;
    Pending pending;
    pending.completion = std::move(completion);
    pending.onUpload = std::move(request.onUploadProgress);
    pending.onDownload = std::move(request.onDownloadProgress);
    request.onUploadProgress = nullptr;
    request.onDownloadProgress = nullptr;
    pending.shared = std::make_shared<TaskShared>();

    if (!request.downloadPath.empty() && request.renameOnClash) {
        bool reserved = false;
        request.downloadPath = reserveFreeName(request.downloadPath, reserved);
        request.renameOnClash = false;
        pending.shared->ownsFile = reserved;
    }
    if (base::minimumLogLevel() <= base::LogLevel::Debug) {
        base::log(base::LogLevel::Debug, "HTTP ", request.method == HttpMethod::Post ? "POST " : "GET ",
            appendQuery(request.url, request.query));
    }

    Command command;
    command.kind = Command::Kind::Start;
    command.id = id;
    command.attempt = 1;
    command.shared = pending.shared;
    command.reportUpload = static_cast<bool>(pending.onUpload);
    command.reportDownload = static_cast<bool>(pending.onDownload);
    if (!request.downloadPath.empty())
        pending.request = request;
    command.request = std::move(request);
    pending_.emplace(id, std::move(pending));
    push(std::move(command));
    return HttpTask(weak_from_this(), id);
}

void HttpClientCore::cancel(uint64_t id)
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return;
    Pending pending = std::move(it->second);
    pending_.erase(it);
    pending.shared->liveAttempt = 0;
    Command command;
    command.kind = Command::Kind::Cancel;
    command.id = id;
    command.shared = pending.shared;
    command.request.downloadPath = pending.request.downloadPath;
    push(std::move(command));
}

bool HttpClientCore::pause(uint64_t id)
{
    auto it = pending_.find(id);
    if (it == pending_.end() || it->second.request.downloadPath.empty() || !it->second.shared->liveAttempt)
        return false;
    it->second.shared->liveAttempt = 0;
    Command command;
    command.kind = Command::Kind::Pause;
    command.id = id;
    push(std::move(command));
    return true;
}

bool HttpClientCore::resume(uint64_t id)
{
    auto it = pending_.find(id);
    if (it == pending_.end() || it->second.shared->liveAttempt)
        return false;
    Pending& pending = it->second;
    Command command;
    command.kind = Command::Kind::Start;
    command.id = id;
    command.attempt = ++pending.attempts;
    command.resume = true;
    command.shared = pending.shared;
    command.request = pending.request;
    command.reportUpload = static_cast<bool>(pending.onUpload);
    command.reportDownload = static_cast<bool>(pending.onDownload);
    pending.shared->liveAttempt = command.attempt;
    push(std::move(command));
    return true;
}

bool HttpClientCore::isPaused(uint64_t id) const
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return false;
    return it->second.shared->liveAttempt == 0;
}

std::string HttpClientCore::downloadPath(uint64_t id) const
{
    auto it = pending_.find(id);
    return it == pending_.end() ? std::string() : it->second.request.downloadPath;
}

void HttpClientCore::cancelAll()
{
    std::vector<uint64_t> ids;
    ids.reserve(pending_.size());
    for (const auto& entry : pending_)
        ids.push_back(entry.first);
    for (uint64_t id : ids)
        cancel(id);
}

void HttpClientCore::push(Command command)
{
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    hasCommands_.store(true, std::memory_order_release);
    curl_multi_wakeup(multi_);
}

bool HttpClientCore::reportProgress(uint64_t id)
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return false;
    Pending* pending = &it->second;
    int64_t sent = pending->shared->sent.load();
    if (pending->onUpload && sent != pending->lastSent) {
        int64_t step = sent - pending->lastSent;
        pending->lastSent = sent;
        // A copy: the callback may cancel its own task.
        auto callback = pending->onUpload;
        callback(step, sent, pending->shared->sendTotal.load());
        it = pending_.find(id);
        if (it == pending_.end())
            return false;
        pending = &it->second;
    }
    int64_t written = pending->shared->written.load();
    int64_t total = pending->shared->writeTotal.load();
    if (pending->onDownload && (written != pending->lastWritten || total != pending->lastWriteTotal)) {
        pending->lastWritten = written;
        pending->lastWriteTotal = total;
        auto callback = pending->onDownload;
        callback(written, total);
        return pending_.count(id) != 0;
    }
    return true;
}

void HttpClientCore::deliverProgress(uint64_t id)
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return;
    auto shared = it->second.shared;
    shared->progressQueued = false;
    if (shared->liveAttempt)
        reportProgress(id);
}

void HttpClientCore::deliverCompletion(uint64_t id, uint64_t attempt, HttpResponse response)
{
    auto found = pending_.find(id);
    if (found == pending_.end() || found->second.shared->liveAttempt != attempt)
        return;
    // The last progress first, so a finished upload reports sent == expected before it completes.
    if (!reportProgress(id))
        return;
    auto it = pending_.find(id);
    Pending pending = std::move(it->second);
    pending_.erase(it);
    if (base::minimumLogLevel() <= base::LogLevel::Debug) {
        base::log(base::LogLevel::Debug, "HTTP ", response.status, " ", response.url,
            response.error ? " failed: " : "", response.error ? response.error->message : "");
    }
    if (pending.completion)
        pending.completion(response);
}

// ---- Worker ----

void HttpClientCore::run()
{
    std::vector<Command> batch;
    auto lastFinish = SteadyClock::time_point();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                break;
            batch.swap(commands_);
            hasCommands_.store(false, std::memory_order_relaxed);
        }
        for (auto& command : batch)
            handle(command);
        batch.clear();

        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURLcode result = message->data.result;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (transfer) {
                finish(*transfer, result);
                lastFinish = SteadyClock::now();
            }
        }
        long waitMs = expireIdle();
        if (transfers_.empty()) {
            auto spinUntil = lastFinish + kIdleSpin;
            while (!hasCommands_.load(std::memory_order_acquire) && SteadyClock::now() < spinUntil)
                std::this_thread::yield();
        }
        // Commands first; the wake-up they left makes a later poll return at once, which is harmless.
        if (!hasCommands_.load(std::memory_order_acquire))
            curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    for (auto& entry : transfers_)
        dispose(*entry.second);
    transfers_.clear();
}

void HttpClientCore::handle(Command& command)
{
    if (command.kind == Command::Kind::Start) {
        start(command);
        return;
    }
    auto it = transfers_.find(command.id);
    if (it != transfers_.end()) {
        dispose(*it->second);
        transfers_.erase(it);
    }
    if (command.kind == Command::Kind::Cancel && !command.request.downloadPath.empty()
        && command.shared->ownsFile) {
        std::error_code ignored;
        std::filesystem::remove(command.request.downloadPath, ignored);
    }
}

void HttpClientCore::start(Command& command)
{
    if (auto old = transfers_.find(command.id); old != transfers_.end()) {
        dispose(*old->second);
        transfers_.erase(old);
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = command.id;
    transfer->attempt = command.attempt;
    transfer->resume = command.resume;
    transfer->shared = std::move(command.shared);
    transfer->request = std::move(command.request);
    transfer->reportUpload = command.reportUpload;
    transfer->reportDownload = command.reportDownload;
    transfer->core = self_;
    transfer->easy = acquireEasy();
    transfer->lastActivity = SteadyClock::now();

    std::string problem;
    if (!transfer->easy || !setup(*transfer, problem)) {
        HttpResponse response;
        response.url = transfer->url;
        response.error
            = makeError(HttpErrorCode::Other, -1, problem.empty() ? "cannot start" : problem, transfer->url);
        dispose(*transfer);
        complete(*transfer, std::move(response));
        return;
    }
    if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        transfer->added = false;
        finish(*transfer, CURLE_FAILED_INIT);
        return;
    }
    transfer->added = true;
    transfers_.emplace(transfer->id, std::move(transfer));
}

bool HttpClientCore::setup(Transfer& t, std::string& problem)
{
    CURL* easy = t.easy;
    const HttpRequest& request = t.request;
    t.url = appendQuery(request.url, request.query);
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClientCore::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpClientCore::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpClientCore::onTransferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

    // Curl would wait for a "100 Continue" before large bodies; our servers never ask for it.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    for (const auto& [name, value] : request.headers) {
        // A line break would smuggle in headers of its own.
        if (name.empty() || name.find_first_of("\r\n:") != std::string::npos
            || value.find_first_of("\r\n") != std::string::npos)
            continue;
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }

    if (t.isDownload()) {
        std::error_code error;
        auto size = t.resume ? std::filesystem::file_size(request.downloadPath, error) : 0;
        t.offset = error ? 0 : static_cast<int64_t>(size);
        if (t.offset > 0) {
            std::string range = std::to_string(t.offset) + "-";
            curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
        }
    } else {
        // Byte ranges of a compressed body would not line up with the file, so only plain requests.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    }

    switch (request.body) {
    case HttpRequest::Body::None:
        break;
    case HttpRequest::Body::Form:
        t.postBody = encodeParams(request.form);
        t.headerList = curl_slist_append(t.headerList, "Content-Type: application/x-www-form-urlencoded");
        break;
    case HttpRequest::Body::Json:
        t.postBody = base::toJsonString(request.json);
        t.headerList = curl_slist_append(t.headerList, "Content-Type: application/json");
        break;
    case HttpRequest::Body::Multipart: {
        t.mime = curl_mime_init(easy);
        for (const auto& [name, value] : request.multipartFields) {
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        for (const auto& file : request.multipartFiles) {
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, file.name.c_str());
            if (!file.path.empty()) {
                std::error_code error;
                if (!std::filesystem::is_regular_file(file.path, error)) {
                    problem = "A file to upload could not be read.";
                    return false;
                }
                if (curl_mime_filedata(part, file.path.c_str()) != CURLE_OK) {
                    problem = "A file to upload could not be read.";
                    return false;
                }
            } else {
                curl_mime_data(part, file.data.data(), file.data.size());
            }
            if (!file.fileName.empty())
                curl_mime_filename(part, file.fileName.c_str());
            if (!file.contentType.empty())
                curl_mime_type(part, file.contentType.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, t.mime);
        break;
    }
    }
    if (request.method == HttpMethod::Post && request.body != HttpRequest::Body::Multipart) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody.data());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
    return true;
}

void HttpClientCore::finish(Transfer& t, CURLcode code)
{
    if (t.isStopped()) {
        // Paused or cancelled: the command on its way decides what happens to the file.
        uint64_t id = t.id;
        dispose(t);
        transfers_.erase(id);
        return;
    }
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    char* effective = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective ? effective : t.url;

    if (code == CURLE_OK && t.isDownload() && !t.sinkChosen)
        chooseSink(t);
    if (t.file) {
        if (std::fclose(t.file) != 0)
            t.writeFailed = true;
        t.file = nullptr;
    }
    if (t.writeFailed && code == CURLE_OK)
        code = CURLE_WRITE_ERROR;

    curl_off_t uploaded = 0;
    curl_off_t uploadTotal = -1;
    curl_easy_getinfo(t.easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &uploadTotal);
    if (uploaded > 0) {
        t.shared->sendTotal = uploadTotal >= 0 ? uploadTotal : uploaded;
        t.shared->sent = uploaded;
    }
    char* contentType = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &contentType);
    std::string type = contentType ? mediaType(contentType) : std::string();

    response.headers = std::move(t.headers);
    response.body = std::move(t.body);
    if (code == CURLE_OK && response.status == 416 && t.offset > 0
        && completeLength(response.header("Content-Range")) == t.offset) {
        // The file was already whole (the transfer had ended just as it was paused): a resumed
        // download with nothing left to fetch.
        response.status = 206;
        response.body.clear();
        t.shared->written = t.offset;
        t.shared->writeTotal = t.offset;
    }

    if (code != CURLE_OK) {
        response.error = transportError(code, response.url, t.errorBuffer);
    } else if (response.status >= 400) {
        if (t.request.parseJson)
            response.json = base::parseJson(response.body);
        response.error = makeError(HttpErrorCode::HttpStatus, -1011,
            "Request failed: " + std::string(statusReason(response.status)) + " ("
                + std::to_string(response.status) + ")",
            response.url, response.status);
    } else if (!t.request.acceptableContentTypes.empty() && !(type.empty() && response.body.empty())
        && !t.request.acceptableContentTypes.count(type)) {
        response.error = makeError(HttpErrorCode::UnacceptableContentType, -1016,
            "Request failed: unacceptable content-type: " + type, response.url, response.status);
    } else if (t.request.parseJson && !t.isDownload()) {
        response.json = base::parseJson(response.body);
        if (!response.json) {
            response.error = makeError(HttpErrorCode::NotJson, 3840,
                "The data couldn't be read because it isn't in the correct format.", response.url,
                response.status);
        }
    }
    if (t.isDownload() && !response.error) {
        response.filePath = t.request.downloadPath;
    } else if (t.isDownload() && t.shared->ownsFile) {
        std::error_code ignored;
        std::filesystem::remove(t.request.downloadPath, ignored);
    }

    uint64_t id = t.id;
    dispose(t);
    complete(t, std::move(response));
    transfers_.erase(id);
}

void HttpClientCore::complete(const Transfer& t, HttpResponse response)
{
    base::RunLoop::main().post(
        [weak = self_, id = t.id, attempt = t.attempt, response = std::move(response)]() mutable {
            if (auto core = weak.lock())
                core->deliverCompletion(id, attempt, std::move(response));
        });
}

void HttpClientCore::dispose(Transfer& t)
{
    if (t.added) {
        curl_multi_remove_handle(multi_, t.easy);
        t.added = false;
    }
    if (t.file) {
        std::fclose(t.file);
        t.file = nullptr;
    }
    if (t.easy) {
        releaseEasy(t.easy);
        t.easy = nullptr;
    }
    curl_mime_free(t.mime);
    t.mime = nullptr;
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
}

long HttpClientCore::expireIdle()
{
    auto now = SteadyClock::now();
    long waitMs = kMaxPollMs;
    std::vector<Transfer*> expired;
    for (auto& entry : transfers_) {
        Transfer& t = *entry.second;
        double timeout = t.request.timeout > 0 ? t.request.timeout : 60.0;
        auto limit = t.lastActivity
            + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(timeout));
        if (limit <= now) {
            expired.push_back(&t);
        } else {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count() + 1;
            waitMs = std::min<long>(waitMs, static_cast<long>(left));
        }
    }
    for (Transfer* t : expired)
        finish(*t, CURLE_OPERATION_TIMEDOUT);
    return waitMs;
}

CURL* HttpClientCore::acquireEasy()
{
    if (idleEasy_.empty())
        return curl_easy_init();
    CURL* easy = idleEasy_.back();
    idleEasy_.pop_back();
    return easy;
}

void HttpClientCore::releaseEasy(CURL* easy)
{
    curl_easy_reset(easy);
    if (idleEasy_.size() < kIdleEasyHandles)
        idleEasy_.push_back(easy);
    else
        curl_easy_cleanup(easy);
}

void HttpClientCore::chooseSink(Transfer& t)
{
    t.sinkChosen = true;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (!t.isDownload() || status < 200 || status >= 300)
        return;
    bool append = status == 206 && t.offset > 0;
    t.file = std::fopen(t.request.downloadPath.c_str(), append ? "ab" : "wb");
    if (!t.file) {
        t.writeFailed = true;
        return;
    }
    t.shared->ownsFile = true;
    if (!append)
        t.offset = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.written = t.offset;
    t.shared->writeTotal = length >= 0 ? t.offset + length : -1;
    t.shared->written = t.written;
}

void HttpClientCore::publishProgress(Transfer& t)
{
    if (t.shared->progressQueued.exchange(true))
        return;
    base::RunLoop::main().post([weak = t.core, id = t.id] {
        if (auto core = weak.lock())
            core->deliverProgress(id);
    });
}

size_t HttpClientCore::onWrite(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    size_t length = size * count;
    t.lastActivity = SteadyClock::now();
    if (t.isStopped())
        return 0;
    if (!t.sinkChosen)
        chooseSink(t);
    if (t.writeFailed)
        return 0;
    if (!t.file) {
        t.body.append(data, length);
        return length;
    }
    if (std::fwrite(data, 1, length, t.file) != length) {
        t.writeFailed = true;
        return 0;
    }
    t.written += static_cast<int64_t>(length);
    t.shared->written = t.written;
    if (t.reportDownload)
        publishProgress(t);
    return length;
}

size_t HttpClientCore::onHeader(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    size_t length = size * count;
    t.lastActivity = SteadyClock::now();
    std::string_view line(data, length);
    if (line.substr(0, 5) == "HTTP/") {
        // A new response (after a redirect or an interim reply) replaces the headers so far.
        t.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return length;
}

int HttpClientCore::onTransferInfo(
    void* user, curl_off_t, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
{
    auto& t = *static_cast<Transfer*>(user);
    if (t.isStopped())
        return 1;
    if (downNow == t.lastDown && upNow == t.lastUp)
        return 0;
    t.lastActivity = SteadyClock::now();
    bool uploaded = upNow != t.lastUp;
    t.lastDown = downNow;
    t.lastUp = upNow;
    if (uploaded && upNow > 0 && t.reportUpload) {
        t.shared->sendTotal = upTotal > 0 ? upTotal : -1;
        t.shared->sent = upNow;
        publishProgress(t);
    }
    return 0;
}

} // namespace detail

// ---- HttpTask ----

void HttpTask::cancel() const
{
    if (auto core = core_.lock())
        core->cancel(id_);
}

bool HttpTask::pause() const
{
    auto core = core_.lock();
    return core && core->pause(id_);
}

bool HttpTask::resume() const
{
    auto core = core_.lock();
    return core && core->resume(id_);
}

bool HttpTask::isPaused() const
{
    auto core = core_.lock();
    return core && core->isPaused(id_);
}

bool HttpTask::isActive() const
{
    auto core = core_.lock();
    return core && core->isActive(id_);
}

std::string HttpTask::downloadPath() const
{
    auto core = core_.lock();
    return core ? core->downloadPath(id_) : std::string();
}

// ---- HttpClient ----

HttpClient::HttpClient()
    : core_(std::make_shared<detail::HttpClientCore>())
{
    core_->startWorker();
}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared()
{
    return base::Singleton<HttpClient>::instance();
}

HttpTask HttpClient::send(HttpRequest request, Completion completion)
{
    base::assertMainThread("HttpClient::send");
    return core_->send(std::move(request), std::move(completion));
}

void HttpClient::cancelAll()
{
    core_->cancelAll();
}

size_t HttpClient::activeCount() const
{
    return core_->activeCount();
}

} // namespace net
