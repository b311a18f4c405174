#pragma once

// The inside of HttpClient, shared by the files that make it up: HttpClientCore.cpp (the main
// thread's side), HttpClientWorker.cpp (the transfer thread and curl's call-backs),
// HttpRequestSetup.cpp (a request as curl options) and HttpReplyDecoding.cpp (a finished transfer
// as a response).

#include "net/HttpClient.h"

#include "base/Clock.h"
#include "base/RunLoop.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net {
namespace detail {

using SteadyClock = std::chrono::steady_clock;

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
    // The main loop's clock, and on it the last time bytes moved (or the attempt started). The worker
    // stamps activity here instead of posting news of it: the inactivity timer, when it fires, reads
    // the stamp and waits on if bytes moved meanwhile. Most transfers end long before their time-out,
    // and a post per transfer would wake the main thread for nothing.
    std::shared_ptr<const base::Clock> clock;
    std::atomic<double> lastActivity{0};

    void noteActivity() { lastActivity.store(clock->monotonic(), std::memory_order_relaxed); }
};

struct Command {
    // Expire: fails the transfer with the time-out error.
    enum class Kind { Start, Pause, Cancel, Expire };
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

// Error numbers as the app's URL loading reported them, so logs and messages read the same.
HttpError makeError(
    HttpErrorCode code, int urlCode, std::string message, const std::string& url, int status = 0);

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
    // Bytes curl handed over that still wait in the file's buffer: curl hands a download over 16 KB
    // at a time, and they go to the file once per round of reading.
    bool unflushed = false;
    bool writeFailed = false;
    // A download's reports wake the main loop at most once per interval: bytes flushed before the
    // next one is due wait in `written` and go out when it is.
    SteadyClock::time_point nextReport;
    bool reportHeld = false;

    // Only bytes that moved count as activity: curl's first progress call, which may come well after
    // the request went out, must not restart the inactivity time-out.
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    // Bytes were written since curl's last progress call: they were stamped as activity then, and
    // curl's later report of them is no new activity.
    bool wroteSinceProgress = false;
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
    void setKeeper(uint64_t id, HttpTask::Keeper keeper);
    void cancelAll();
    size_t activeCount() const { return pending_.size(); }
    size_t runningCount() const;

private:
    struct Pending {
        HttpClient::Completion completion;
        std::function<void(int64_t, int64_t, int64_t)> onUpload;
        std::function<void(int64_t, int64_t)> onDownload;
        HttpTask::Keeper keeper;
        std::shared_ptr<TaskShared> shared;
        // Downloads keep their request to resume with.
        HttpRequest request;
        int64_t lastSent = 0;
        int64_t lastWritten = 0;
        int64_t lastWriteTotal = -1;
        uint64_t attempts = 1;
        // The inactivity time-out, on the run loop's clock; stopped while paused.
        base::Timer idleTimer;
        double timeout = 60;
    };

    // Main thread.
    void deliverProgress(uint64_t id);
    void deliverCompletion(uint64_t id, uint64_t attempt, HttpResponse response);
    // Reports what changed since the last report; false when the task went away meanwhile.
    bool reportProgress(uint64_t id);
    void push(Command command);
    // Arms the inactivity timer to fire `delay` seconds from now.
    void armIdleTimer(uint64_t id, double delay);
    void expire(uint64_t id);

    // Worker.
    void run();
    void handle(Command& command);
    void start(Command& command);
    bool setup(Transfer& transfer, std::string& problem);
    void finish(Transfer& transfer, CURLcode code);
    void dispose(Transfer& transfer);
    void complete(const Transfer& transfer, HttpResponse response);
    CURL* acquireEasy();
    void releaseEasy(CURL* easy);
    static void chooseSink(Transfer& transfer);
    static void publishProgress(Transfer& transfer);
    // Puts what the rounds of reading left in the file's buffer into the file and reports it, or holds
    // the report until it is due.
    static void flushDownload(Transfer& transfer, SteadyClock::time_point now);
    // Sends a held report that has come due; returns when the next one is due, or max() for none.
    static SteadyClock::time_point releaseHeldReport(Transfer& transfer, SteadyClock::time_point now);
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
    // The worker is spinning on hasCommands_ rather than waiting in curl: a push need not wake it.
    // Both flags are sequentially consistent, so either the push sees the worker stop watching and
    // wakes it, or the worker sees the command before it waits.
    std::atomic<bool> watching_{false};

    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::weak_ptr<HttpClientCore> self_;

    // Worker only.
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::vector<CURL*> idleEasy_;
};

} // namespace detail
} // namespace net
