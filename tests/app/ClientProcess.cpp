/*
 * Runs the client as a forked child and follows it through pid_ and status_. status_ stays empty
 * until waitpid has collected the child; from then on neither kill() nor close() sends a signal,
 * since the system may give that pid to another process. Both ask reaped() first, so either may
 * come after the other.
 */
#include "ClientProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace velmora::test {

ClientProcess::ClientProcess(
    const std::string& home, const std::vector<std::string>& arguments, const std::string& log, Log mode)
{
    std::vector<std::string> args = {VELMORA_CLIENT_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "VELMORA_HOME=", 13) != 0)
            environment.emplace_back(*entry);
    environment.push_back("VELMORA_HOME=" + home);
    // Built before the fork: the child only calls what is safe after it.
    std::vector<char*> argv, envp;
    // The pointers aim into args and environment, so neither vector may change between here and
    // execve.
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // O_CLOEXEC drops the spare descriptor at execve, while the copies dup2 puts on stdout and
    // stderr stay open.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Log::Append ? O_APPEND : O_TRUNC);
    const int out = ::open(log.c_str(), flags, 0644);
    pid_ = ::fork();
    if (pid_ == 0) {
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (out >= 0)
        ::close(out);
}

ClientProcess::~ClientProcess()
{
    kill();
}

void ClientProcess::kill()
{
    if (reaped())
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) { }
    status_ = status;
}

int ClientProcess::close()
{
    if (!reaped())
        ::kill(pid_, SIGTERM);
    // 300 rounds of 100 ms make the 30 s limit; a child still running after them leaves status_
    // empty, which gives -1.
    for (int i = 0; i < 300 && !reaped(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (status_ && WIFSIGNALED(*status_))
        return 128 + WTERMSIG(*status_); // as a shell says it
    return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
}

bool ClientProcess::reaped()
{
    if (pid_ <= 0 || status_)
        return true;
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs.
    if (::waitpid(pid_, &status, WNOHANG) != pid_)
        return false;
    status_ = status;
    return true;
}

} // namespace velmora::test
