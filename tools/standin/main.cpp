// velmora-standin: the community's servers on a loopback address, answering from the sample community.

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "standin/ChatServer.h"
#include "standin/StandinServer.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Returns the exit status for a bad command line, so callers can return it directly; --help drops
// it and exits with 0.
int usage()
{
    std::fprintf(
        stderr, "usage: velmora-standin [--port N] [--chat-port N] [--host 127.0.0.1] [--sample DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    int port = 8790;
    std::string sample;
    // The chat server's port: the bundle's, unless told.
    int chatPort = base::intValue(base::Bundle::main().infoValue("VelmoraServices"), "chat_port");
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            usage();
            return 0;
        }
        // Past this point an option needs a value, so one left at the end of the line is an error.
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (option == "--port" || option == "--chat-port") {
            char* end = nullptr;
            long parsed = std::strtol(value.c_str(), &end, 10);
            // "80x" leaves `end` on the x and "" leaves it at the start, so both are refused; a
            // number too big for long is clamped by strtol and fails the range check.
            if (end == value.c_str() || *end != '\0' || parsed < 0 || parsed > 65535)
                return usage();
            (option == "--port" ? port : chatPort) = static_cast<int>(parsed);
        } else if (option == "--host") {
            host = value;
        } else if (option == "--sample") {
            sample = value;
        } else {
            return usage();
        }
    }
    // An explicit empty --sample falls back to the bundle's folder too.
    if (sample.empty())
        sample = base::Bundle::main().folder() + "/sample";

    // Signals are taken by sigwait below; the server threads inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before any server starts: a thread without this mask could take the signal, whose
    // default action ends the process without the stops below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    base::setMinimumLogLevel(base::LogLevel::Debug);
    standin::Server server;
    server.loadSample(sample);
    if (!server.start(host, port))
        return 1;
    base::log(
        base::LogLevel::Info, "velmora-standin listening on http://", server.hostPort(), " with ", sample);

    // Without its chat server the service still answers everything else.
    standin::ChatServer chat(
        [&server](const std::string& session) { return !server.sessionUser(session).empty(); });
    // Port 0 means no chat server here, whereas --port 0 picks any free port.
    if (chatPort > 0 && chat.start(host, chatPort))
        base::log(base::LogLevel::Info, "velmora-standin chat server on ", host, ":", chat.port());

    int received = 0;
    // Blocks the main thread until SIGINT or SIGTERM arrives.
    sigwait(&signals, &received);
    base::log(base::LogLevel::Info, "velmora-standin stopping");
    // The chat server goes first because its session check calls into `server`.
    chat.stop();
    server.stop();
    return 0;
}
