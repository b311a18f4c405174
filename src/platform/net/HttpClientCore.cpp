// The main thread's side of HttpClient: the pending requests, the commands to the worker, and the
// progress and completions it delivers.
#include "net/HttpClientCore.h"

#include "base/Log.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace net {
namespace detail {

namespace {

// Reserves the first free name among path, name-1.ext, name-2.ext, ... by creating it.
std::string reserveFreeName(const std::string& path, bool& reserved)
{
    for (int counter = 0; counter < 10000; ++counter) {
        std::string candidate = counter == 0 ? path : numberedFileName(path, counter);
        // O_EXCL makes the test and the creation one step, so nobody else can take the name in
        // between. The empty file left behind holds the name until the transfer writes to it.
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
    // With all 10000 names taken the plain path comes back and `reserved` stays false, so the file
    // already there is not marked as ours.
    return path;
}

} // namespace

HttpClientCore::HttpClientCore()
{
    static std::once_flag once;
    // curl's global set-up must come before any other curl call and is wanted once per process,
    // however many cores are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

HttpClientCore::~HttpClientCore()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The worker may be waiting inside curl; without this wake-up the join below could wait for as
    // long as curl does.
    if (multi_)
        curl_multi_wakeup(multi_);
    if (worker_.joinable())
        worker_.join();
    // The idle handles belong to the worker, so they are touched here only after the join.
    for (CURL* easy : idleEasy_)
        curl_easy_cleanup(easy);
    if (multi_)
        curl_multi_cleanup(multi_);
}

void HttpClientCore::startWorker()
{
    // Set before the thread starts, so the worker can read it without a lock.
    self_ = weak_from_this();
    worker_ = std::thread([this] { run(); });
}

// ---- Main thread ----

HttpTask HttpClientCore::send(HttpRequest request, HttpClient::Completion completion)
{
    // Ids start at 1, so a default-made HttpTask with id 0 matches no request.
    uint64_t id = ++nextId_;
    Pending pending;
    pending.completion = std::move(completion);
    pending.onUpload = std::move(request.onUploadProgress);
    pending.onDownload = std::move(request.onDownloadProgress);
    // The callbacks stay on the main thread's side; the worker gets only the two report flags. The
    // explicit null matters because a moved-from std::function may still hold something.
    request.onUploadProgress = nullptr;
    request.onDownloadProgress = nullptr;
    pending.shared = std::make_shared<TaskShared>();
    pending.shared->clock = base::RunLoop::main().sharedClock();
    pending.shared->noteActivity();

    if (!request.downloadPath.empty() && request.renameOnClash) {
        bool reserved = false;
        // Settled before the request is copied into `pending`, so a resume goes on in the same
        // file instead of picking another name.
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
    // Only downloads keep a copy. An empty path in it is how pause knows that a request cannot be
    // paused.
    if (!request.downloadPath.empty())
        pending.request = request;
    // Zero or a negative time-out means 60 seconds.
    pending.timeout = request.timeout > 0 ? request.timeout : 60.0;
    command.request = std::move(request);
    pending_.emplace(id, std::move(pending));
    const double timeout = pending_.at(id).timeout;
    push(std::move(command));
    armIdleTimer(id, timeout);
    return HttpTask(weak_from_this(), id);
}

// Clearing liveAttempt stops the transfer at its next chunk, even before the worker reads the
// command. With the entry gone, a completion already on its way finds nothing to deliver to. The
// command carries the path and the shared state because the entry can no longer supply them.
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
    // Time spent paused does not count towards the time-out; resume arms a new timer.
    it->second.idleTimer.invalidate();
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
    // The first resume is attempt 2, so a late completion of attempt 1 no longer matches
    // liveAttempt and is dropped.
    command.attempt = ++pending.attempts;
    command.resume = true;
    command.shared = pending.shared;
    command.request = pending.request;
    command.reportUpload = static_cast<bool>(pending.onUpload);
    command.reportDownload = static_cast<bool>(pending.onDownload);
    pending.shared->liveAttempt = command.attempt;
    pending.shared->noteActivity();
    const double timeout = pending.timeout;
    push(std::move(command));
    armIdleTimer(id, timeout);
    return true;
}

bool HttpClientCore::isPaused(uint64_t id) const
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return false;
    // Cancelling erases the entry, so a 0 found here can only mean paused.
    return it->second.shared->liveAttempt == 0;
}

size_t HttpClientCore::runningCount() const
{
    return static_cast<size_t>(std::count_if(pending_.begin(), pending_.end(),
        [](const auto& entry) { return entry.second.shared->liveAttempt != 0; }));
}

std::string HttpClientCore::downloadPath(uint64_t id) const
{
    auto it = pending_.find(id);
    return it == pending_.end() ? std::string() : it->second.request.downloadPath;
}

void HttpClientCore::cancelAll()
{
    // The ids are copied first because cancel erases from pending_, which would break a loop
    // running over it.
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
    // Raised after the command is queued, so a worker that sees the flag also finds the command.
    hasCommands_.store(true);
    // A worker still watching for commands sees this one without the wake-up's system calls.
    if (!watching_.load())
        curl_multi_wakeup(multi_);
}

void HttpClientCore::armIdleTimer(uint64_t id, double delay)
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return;
    it->second.idleTimer = base::RunLoop::main().schedule(delay, false, [weak = weak_from_this(), id] {
        if (auto core = weak.lock())
            core->expire(id);
    });
}

void HttpClientCore::expire(uint64_t id)
{
    auto it = pending_.find(id);
    // A paused request ends its timer here without arming another.
    if (it == pending_.end() || !it->second.shared->liveAttempt)
        return;
    // Bytes moved since the timer was armed: the time-out counts from then.
    const double now = base::RunLoop::main().now();
    // With a time-out of 60, armed at 100 and bytes last moved at 130, the timer fires at 160,
    // finds 190 due and is armed again for 30 seconds.
    const double due = it->second.shared->lastActivity.load(std::memory_order_relaxed) + it->second.timeout;
    if (due > now) {
        armIdleTimer(id, due - now);
        return;
    }
    // The worker fails the transfer as if curl had timed out; a completion already on its way wins.
    Command command;
    // The entry stays in pending_, since the request still owes its completion.
    command.kind = Command::Kind::Expire;
    command.id = id;
    command.attempt = it->second.shared->liveAttempt;
    push(std::move(command));
}

void HttpClientCore::setKeeper(uint64_t id, HttpTask::Keeper keeper)
{
    if (auto it = pending_.find(id); it != pending_.end())
        it->second.keeper = std::move(keeper);
}

// Compares the worker's counters with the values last reported, so several changes merge into one
// call. With lastSent 100 and sent 250, onUpload gets a step of 150 and a sum of 250.
bool HttpClientCore::reportProgress(uint64_t id)
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return false;
    Pending* pending = &it->second;
    if (!pending->onUpload && !pending->onDownload)
        return true;
    // Held while the callbacks run; an owner on its way out hears nothing.
    const std::shared_ptr<const void> kept = pending->keeper ? pending->keeper() : nullptr;
    // True, because the task is still pending: deliverCompletion must go on and erase it.
    if (pending->keeper && !kept)
        return true;
    int64_t sent = pending->shared->sent.load();
    if (pending->onUpload && sent != pending->lastSent) {
        int64_t step = sent - pending->lastSent;
        pending->lastSent = sent;
        // A copy: the callback may cancel its own task.
        auto callback = pending->onUpload;
        callback(step, sent, pending->shared->sendTotal.load());
        // Looked up afresh: the callback may have cancelled this task, or sent others and made the
        // map rehash, which invalidates iterators.
        it = pending_.find(id);
        if (it == pending_.end())
            return false;
        pending = &it->second;
    }
    int64_t written = pending->shared->written.load();
    int64_t total = pending->shared->writeTotal.load();
    // The total is compared too, so a length that becomes known is reported even when no new bytes
    // were written.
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
    // Cleared before the counters are read, so bytes arriving during the callbacks can queue
    // another report. Clearing it afterwards could lose the news of them.
    shared->progressQueued = false;
    if (shared->liveAttempt)
        reportProgress(id);
}

void HttpClientCore::deliverCompletion(uint64_t id, uint64_t attempt, HttpResponse response)
{
    auto found = pending_.find(id);
    // Drops the result of a cancelled request, a paused one (liveAttempt 0) or an attempt that a
    // resume has replaced.
    if (found == pending_.end() || found->second.shared->liveAttempt != attempt)
        return;
    // The last progress first, so a finished upload reports sent == expected before it completes.
    if (!reportProgress(id))
        return;
    // `found` may be stale after the progress callbacks, so the entry is looked up again.
    auto it = pending_.find(id);
    // Taken out of the map before the completion runs: the task already counts as inactive there,
    // and the completion may send or cancel requests without disturbing the entry in use.
    Pending pending = std::move(it->second);
    pending_.erase(it);
    if (base::minimumLogLevel() <= base::LogLevel::Debug) {
        base::log(base::LogLevel::Debug, "HTTP ", response.status, " ", response.url,
            response.error ? " failed: " : "", response.error ? response.error->message : "");
    }
    // Asked again, since the owner may have gone during the progress report. The result is held
    // until the completion returns; without a keeper the completion runs regardless.
    const std::shared_ptr<const void> kept = pending.keeper ? pending.keeper() : nullptr;
    if (pending.completion && (!pending.keeper || kept))
        pending.completion(response);
}

} // namespace detail
} // namespace net
