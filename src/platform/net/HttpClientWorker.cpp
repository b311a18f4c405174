// HttpClient's transfer thread: it takes the commands, drives curl, times transfers out, writes
// downloads to their files and posts progress and completions to the main loop.
#include "net/HttpClientCore.h"

#include "base/RunLoop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace net {
namespace detail {

namespace {

constexpr size_t kIdleEasyHandles = 8;
// A download's file buffer: as much as one round of reading brings (the piece curl reads at once).
constexpr size_t kDownloadBuffer = 128 * 1024;
constexpr long kMaxPollMs = 1000;
// A download's progress reaches the main loop at most this often: a fast download arrives in one
// report and its completion, instead of waking the main loop for each round of reading.
constexpr auto kReportInterval = std::chrono::milliseconds(20);
// After a transfer ends the next request usually follows within microseconds (the completion
// sends it); waiting that long awake saves the cost of waking a sleeping thread.
constexpr auto kIdleSpin = std::chrono::microseconds(300);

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

} // namespace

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
        auto now = SteadyClock::now();
        auto reportDue = SteadyClock::time_point::max();
        for (auto& entry : transfers_) {
            flushDownload(*entry.second, now);
            reportDue = std::min(reportDue, releaseHeldReport(*entry.second, now));
        }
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
        if (transfers_.empty() && SteadyClock::now() < lastFinish + kIdleSpin) {
            watching_.store(true);
            auto spinUntil = lastFinish + kIdleSpin;
            while (!hasCommands_.load() && SteadyClock::now() < spinUntil)
                std::this_thread::yield();
            watching_.store(false);
        }
        // Commands first; the wake-up they left makes a later poll return at once, which is harmless.
        if (!hasCommands_.load()) {
            long waitMs = kMaxPollMs;
            if (reportDue != SteadyClock::time_point::max()) {
                const auto left
                    = std::chrono::ceil<std::chrono::milliseconds>(reportDue - SteadyClock::now());
                waitMs = std::clamp<long>(static_cast<long>(left.count()), 0, kMaxPollMs);
            }
            curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitMs), nullptr);
        }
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
    if (command.kind == Command::Kind::Expire) {
        if (it != transfers_.end() && it->second->attempt == command.attempt)
            finish(*it->second, CURLE_OPERATION_TIMEDOUT);
        return;
    }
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
    // What one round of reading brings goes to the file in one write, and the bytes a progress
    // report counts are in the file for whoever reads it as it grows (the streaming player).
    std::setvbuf(t.file, nullptr, _IOFBF, kDownloadBuffer);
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
    t.shared->noteActivity();
    t.wroteSinceProgress = true;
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
    t.unflushed = true;
    return length;
}

void HttpClientCore::flushDownload(Transfer& t, SteadyClock::time_point now)
{
    if (!t.unflushed || !t.file)
        return;
    t.unflushed = false;
    if (std::fflush(t.file) != 0) {
        // The next piece stops the transfer with a write error.
        t.writeFailed = true;
        return;
    }
    t.shared->written = t.written;
    if (!t.reportDownload)
        return;
    t.reportHeld = true;
    releaseHeldReport(t, now);
}

SteadyClock::time_point HttpClientCore::releaseHeldReport(Transfer& t, SteadyClock::time_point now)
{
    if (!t.reportHeld)
        return SteadyClock::time_point::max();
    if (now < t.nextReport)
        return t.nextReport;
    t.reportHeld = false;
    t.nextReport = now + kReportInterval;
    publishProgress(t);
    return SteadyClock::time_point::max();
}

size_t HttpClientCore::onHeader(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    size_t length = size * count;
    t.shared->noteActivity();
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
    bool uploaded = upNow != t.lastUp;
    // Bytes already written were stamped then: under load this call can come after the clock moved
    // on, and must not restart the time-out from there.
    if (uploaded || !t.wroteSinceProgress)
        t.shared->noteActivity();
    t.wroteSinceProgress = false;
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
} // namespace net
