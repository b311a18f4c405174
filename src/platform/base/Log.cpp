/*
 * Filters, redacts and writes log lines to stderr. A message that passes the minimum level gets a
 * tag, goes through redact and is written whole under a mutex. The level and the list of secret
 * keys are process-wide atomics, so they can change while other threads log. Redaction scans for
 * whole words that match a secret key, then finds where the value after the separator ends,
 * according to how it is quoted or nested.
 */
#include "base/Log.h"

#include "base/Singleton.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace base {

namespace {

// ASCII only, so matching does not vary with the process locale.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// An unset or unrecognised value means Info.
LogLevel levelFromEnvironment()
{
    const char* text = std::getenv("VELMORA_LOG_LEVEL");
    if (!text)
        return LogLevel::Info;
    std::string_view name(text);
    if (equalsIgnoringCase(name, "debug"))
        return LogLevel::Debug;
    if (equalsIgnoringCase(name, "warning"))
        return LogLevel::Warning;
    if (equalsIgnoringCase(name, "error"))
        return LogLevel::Error;
    return LogLevel::Info;
}

// A function-local static, so the environment is read on first use and code that logs during
// static initialisation finds the level ready.
std::atomic<LogLevel>& currentLevel()
{
    static std::atomic<LogLevel> level{levelFromEnvironment()};
    return level;
}

std::string_view tag(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "[DEBUG] ";
    case LogLevel::Info:
        return "[INFO] ";
    case LogLevel::Warning:
        return "[WARNING] ";
    case LogLevel::Error:
        return "[ERROR] ";
    }
    return "[INFO] ";
}

using SecretKeys = std::vector<std::string>;

// Set once at start and read by every thread that logs.
std::atomic<std::shared_ptr<const SecretKeys>>& secretKeys()
{
    // Starts as an empty list, not null, because redact dereferences it without a test.
    static std::atomic<std::shared_ptr<const SecretKeys>> keys{std::make_shared<const SecretKeys>()};
    return keys;
}

// The underscore belongs to the word, so a key "token" does not match inside "access_token".
bool isKeyChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isSecretKey(const SecretKeys& keys, std::string_view word)
{
    for (std::string_view key : keys) {
        if (equalsIgnoringCase(word, key))
            return true;
    }
    return false;
}

size_t skipBlanks(std::string_view s, size_t i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return i;
}

bool endsBareValue(char c)
{
    switch (c) {
    case '&':
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case ',':
    case ';':
    case '}':
    case ']':
    case ')':
    case '"':
    case '\'':
        return true;
    default:
        return false;
    }
}

// Index of the quote closing a JSON string whose text starts at `i`; s.size() when unterminated.
size_t closingQuote(std::string_view s, size_t i)
{
    for (; i < s.size(); ++i) {
        // Steps over the escaped character, so an escaped quote does not end the string. A
        // trailing backslash runs past the end and still yields s.size().
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i;
    }
    return s.size();
}

// Index just past the bracket closing the object or array at `i`; s.size() when unbalanced.
size_t pastNested(std::string_view s, size_t i)
{
    int depth = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // Jumps to the closing quote, so brackets inside strings are not counted: {"a":"}"}
            // ends at its last brace.
            i = closingQuote(s, i + 1);
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return s.size();
}

} // namespace

void setSecretKeys(std::vector<std::string> keys)
{
    // Swaps in a whole new list; a redact already running keeps the one it loaded.
    secretKeys().store(std::make_shared<const SecretKeys>(std::move(keys)));
}

// `copied` marks the end of the input already dealt with. With the key "token", token=abc&x=1 has
// its value at 6 to 9: "token=" and the marker are appended, `copied` becomes 9, and the final
// append adds "&x=1".
std::string redact(std::string_view s)
{
    const std::shared_ptr<const SecretKeys> keys = secretKeys().load();
    if (keys->empty())
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    size_t copied = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (!isKeyChar(s[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < s.size() && isKeyChar(s[i]))
            ++i;
        if (!isSecretKey(*keys, s.substr(start, i - start)))
            continue;

        // A quoted key ("key", \"key\" in JSON inside a string, 'key') closes with the same quote.
        std::string_view quote;
        if (start >= 1 && s[start - 1] == '"')
            quote = start >= 2 && s[start - 2] == '\\' ? "\\\"" : "\"";
        else if (start >= 1 && s[start - 1] == '\'')
            quote = "'";
        size_t p = i;
        if (!quote.empty() && s.substr(p).starts_with(quote))
            p += quote.size();
        p = skipBlanks(s, p);
        // No separator means the word is ordinary text; `i` already stands past it, so the scan
        // just goes on.
        if (p >= s.size() || (s[p] != '=' && s[p] != ':'))
            continue;
        p = skipBlanks(s, p + 1);

        size_t valueStart = p;
        size_t valueEnd = p;
        // Quoted forms keep their quotes, so "token":"abc" becomes "token":"<redacted>". A nested
        // value is replaced with its brackets.
        if (p < s.size() && s[p] == '"') {
            valueStart = p + 1;
            valueEnd = closingQuote(s, valueStart);
        } else if (p + 1 < s.size() && s[p] == '\\' && s[p + 1] == '"') {
            valueStart = p + 2;
            // A missing closing quote gives npos, which min turns into the end of the text, so the
            // rest is hidden.
            valueEnd = std::min(s.find("\\\"", valueStart), s.size());
        } else if (p < s.size() && s[p] == '\'') {
            valueStart = p + 1;
            valueEnd = std::min(s.find('\'', valueStart), s.size());
        } else if (p < s.size() && (s[p] == '{' || s[p] == '[')) {
            valueEnd = pastNested(s, p);
        } else {
            while (valueEnd < s.size() && !endsBareValue(s[valueEnd]))
                ++valueEnd;
        }
        if (valueEnd > valueStart) {
            out.append(s.substr(copied, valueStart - copied));
            out += "<redacted>";
            copied = valueEnd;
        }
        // Resumes after the value, so words inside it are not examined as keys.
        i = std::max(valueEnd, p);
    }
    out.append(s.substr(copied));
    return out;
}

void logLine(LogLevel level, std::string_view message)
{
    if (level < minimumLogLevel())
        return;
    std::string line(tag(level));
    // Done before the lock is taken, so threads wait only for the write.
    line += redact(message);
    line += '\n';
    // One write per line, so lines from several threads never interleave.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void reportFault(std::string_view message)
{
#ifndef NDEBUG
    // Written whatever the minimum level: it is the last line of the process.
    std::string line = std::string(tag(LogLevel::Error)) + redact(message) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::abort();
#else
    // Error is the highest level, so the minimum level cannot filter this out.
    logLine(LogLevel::Error, message);
#endif
}

void setMinimumLogLevel(LogLevel level)
{
    currentLevel().store(level, std::memory_order_relaxed);
    // The callback reads the environment again instead of restoring the previous level.
    registerReset(
        &currentLevel(), [] { currentLevel().store(levelFromEnvironment(), std::memory_order_relaxed); });
}

LogLevel minimumLogLevel()
{
    return currentLevel().load(std::memory_order_relaxed);
}

} // namespace base
