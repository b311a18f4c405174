#pragma once

#include "base/Json.h"
#include "kits/KitCalls.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace kits {

// The crash-reporting client: a report tag, log lines with levels, named exceptions with reasons.
// Everything is kept in memory (bounded) and written to the console through the redacting logger,
// so no report ever holds a secret.
class CrashReporter {
public:
    // Levels of the log lines, as the client's callers number them.
    enum Level { Off = 0, Error = 1, Warning = 2, Info = 3, Debug = 4, Verbose = 5 };

    struct LogEntry {
        int level = Info;
        std::string tag;
        std::string text;
    };
    struct ExceptionReport {
        long tag = 0;
        std::string name;
        std::string reason;
        base::Json userInfo;
        // The log lines written before the report, oldest first.
        std::vector<LogEntry> logs;
    };

    static constexpr std::size_t kMaxLogs = 200;

    static CrashReporter& shared();

    void start(const std::string& appId);
    bool isStarted() const;
    // The set-up the application makes: the logger's level and console printing, then the start.
    // Lines above the level (a larger number) are dropped; without console printing they are kept
    // but not written to the console. Defaults: Verbose, printing. Recorded calls.
    void setLogLevel(int level);
    int logLevel() const;
    void setPrintToConsole(bool print);
    bool printsToConsole() const;
    void startWithAppId(const std::string& appId);
    std::vector<Call> calls() const { return CallLog::of("CrashReporter"); }
    void setTag(long tag);
    long tag() const;
    // One log line; `tag` may be empty.
    void log(int level, const std::string& tag, const std::string& text);
    void reportException(
        const std::string& name, const std::string& reason, const base::Json& userInfo = base::Json());

    std::vector<LogEntry> logs() const;
    std::vector<ExceptionReport> exceptions() const;

private:
    mutable std::mutex mutex_;
    std::string appId_;
    long tag_ = 0;
    int logLevel_ = Verbose;
    bool printToConsole_ = true;
    std::vector<LogEntry> logs_;
    std::vector<ExceptionReport> exceptions_;
};

} // namespace kits
