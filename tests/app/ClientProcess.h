#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora::test {

// The client binary as a child process on a home folder of its own (VELMORA_HOME; the rest of the
// environment as the test's), `arguments` after the binary, what it says going to `log`. Killed and
// reaped when this goes away, whatever happened to the test.
class ClientProcess {
public:
    enum class Log { Append, Truncate };

    ClientProcess(const std::string& home, const std::vector<std::string>& arguments, const std::string& log,
        Log mode = Log::Truncate);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Still running: not ended by itself nor killed.
    bool running() { return !reaped(); }
    // Ends it at once and reaps it.
    void kill();
    // Asks it to quit (SDL turns SIGTERM into its quit event); the exit status, or -1 when it did not
    // exit by itself within 30 s or was killed.
    int close();

private:
    // Whether the child has ended (and been reaped); true when it never started.
    bool reaped();

    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace velmora::test
