#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace base {

enum class LogLevel { Debug, Info, Warning, Error };

// Writes one line to the console (stderr) when `level` is at or above the minimum level.
// Values of the secret keys are replaced with "<redacted>" wherever they appear in the line: query
// strings, form bodies, JSON text, "key: value" and "key=value" text.
void logLine(LogLevel level, std::string_view message);

// The keys whose values no line shows (whole words, any case). The client names its own at start,
// before it logs anything of the service's; none until then. Outlives the process reset.
void setSecretKeys(std::vector<std::string> keys);

// The redaction logLine applies; exposed for the crash reporter and for tests.
std::string redact(std::string_view message);

// A fault of the calling code (a contract it broke, such as counts that contradict its own update):
// debug builds stop the process with `message`, as a main-loop call off its thread does; release
// builds log it as an error and go on.
void reportFault(std::string_view message);

// base::reportFault("table update: ", rows, " rows") — arguments are streamed in order.
template <typename... Args>
void fault(const Args&... args)
{
    std::ostringstream out;
    (out << ... << args);
    reportFault(out.str());
}

void setMinimumLogLevel(LogLevel level);
LogLevel minimumLogLevel();

// base::log(LogLevel::Info, "loaded ", count, " rows") — arguments are streamed in order.
template <typename... Args>
void log(LogLevel level, const Args&... args)
{
    if (level < minimumLogLevel())
        return;
    std::ostringstream out;
    (out << ... << args);
    logLine(level, out.str());
}

} // namespace base
