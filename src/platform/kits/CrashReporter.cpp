/*
 * Keeps log lines and exception reports in bounded in-memory lists and echoes them to the console
 * log. Log lines pass a level filter and have their text redacted before they are stored; an
 * exception report takes along a copy of the lines and the tag held at that moment. One mutex
 * guards the shared state, and it is released before anything is printed or recorded as a call.
 */
#include "kits/CrashReporter.h"

#include "base/Log.h"
#include "base/Singleton.h"

#include <memory>

namespace kits {

namespace {

base::LogLevel consoleLevel(int level)
{
    switch (level) {
    case CrashReporter::Error:
        return base::LogLevel::Error;
    case CrashReporter::Warning:
        return base::LogLevel::Warning;
    case CrashReporter::Info:
        return base::LogLevel::Info;
    // Any level without a case of its own prints as debug.
    default:
        return base::LogLevel::Debug;
    }
}

} // namespace

CrashReporter& CrashReporter::shared()
{
    return base::Singleton<CrashReporter>::instance();
}

void CrashReporter::start(const std::string& appId)
{
    std::lock_guard lock(mutex_);
    appId_ = appId;
}

bool CrashReporter::isStarted() const
{
    std::lock_guard lock(mutex_);
    // Being started means having an app id, so start with an empty one leaves this false.
    return !appId_.empty();
}

void CrashReporter::setLogLevel(int level)
{
    {
        std::lock_guard lock(mutex_);
        logLevel_ = level;
    }
    CallLog::record(
        {"CrashReporter", "setLogLevel", base::Json::array({level})}, "setLogLevel " + std::to_string(level));
}

int CrashReporter::logLevel() const
{
    std::lock_guard lock(mutex_);
    return logLevel_;
}

void CrashReporter::setPrintToConsole(bool print)
{
    {
        std::lock_guard lock(mutex_);
        printToConsole_ = print;
    }
    CallLog::record({"CrashReporter", "setPrintToConsole", base::Json::array({print})},
        std::string("setPrintToConsole ") + (print ? "YES" : "NO"));
}

bool CrashReporter::printsToConsole() const
{
    std::lock_guard lock(mutex_);
    return printToConsole_;
}

void CrashReporter::startWithAppId(const std::string& appId)
{
    start(appId);
    // The readable line gives only the id's length: ten characters read as "startWithAppId ***
    // (10)".
    CallLog::record({"CrashReporter", "startWithAppId", base::Json::array({appId})},
        "startWithAppId *** (" + std::to_string(appId.size()) + ")");
}

void CrashReporter::setTag(long tag)
{
    std::lock_guard lock(mutex_);
    tag_ = tag;
}

long CrashReporter::tag() const
{
    std::lock_guard lock(mutex_);
    return tag_;
}

void CrashReporter::log(int level, const std::string& tag, const std::string& text)
{
    std::unique_lock lock(mutex_);
    // Higher numbers are dropped: with logLevel_ at 2, a line of level 2 is kept and one of level
    // 3 is neither stored nor printed.
    if (level > logLevel_)
        return;
    bool print = printToConsole_;
    // Redacting and printing run unlocked, so other threads need not wait for them.
    lock.unlock();
    LogEntry entry{level, tag, base::redact(text)};
    if (print)
        base::log(
            consoleLevel(level), "crash-report ", tag.empty() ? std::string() : "[" + tag + "] ", entry.text);
    lock.lock();
    // The oldest line makes room before the new one goes in, so the list stays within kMaxLogs.
    if (logs_.size() == kMaxLogs)
        logs_.erase(logs_.begin());
    logs_.push_back(std::move(entry));
}

void CrashReporter::reportException(
    const std::string& name, const std::string& reason, const base::Json& userInfo)
{
    ExceptionReport report;
    report.name = name;
    report.reason = base::redact(reason);
    if (!userInfo.is_null()) {
        // Redaction works on text, so the JSON is written out, redacted and parsed again. If the
        // result no longer parses, the report carries null instead.
        std::optional<base::Json> redacted = base::parseJson(base::redact(base::toJsonString(userInfo)));
        report.userInfo = redacted.value_or(base::Json());
    }
    {
        std::lock_guard lock(mutex_);
        // Tag and lines are read under one lock, so they belong to the same moment.
        report.tag = tag_;
        report.logs = logs_;
        if (exceptions_.size() == kMaxLogs)
            exceptions_.erase(exceptions_.begin());
        exceptions_.push_back(report);
    }
    base::log(
        base::LogLevel::Error, "crash-report exception ", name, " (", report.reason, ") tag ", report.tag);
}

std::vector<CrashReporter::LogEntry> CrashReporter::logs() const
{
    std::lock_guard lock(mutex_);
    return logs_;
}

std::vector<CrashReporter::ExceptionReport> CrashReporter::exceptions() const
{
    std::lock_guard lock(mutex_);
    return exceptions_;
}

} // namespace kits
