// The client's launch as the launch benchmark runs it: the executable itself, headless, up to the first
// frame of its tab bar, against the in-process stand-in with the sample community. The dynamic loader
// lists what the child loads (LD_DEBUG=files), so the test sees the libraries a launch pays for.
#include "support/ServiceTest.h"

#include "base/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::test {
namespace {

class LaunchTest : public ServiceTest {
protected:
    // Runs the client to its first frame; its exit status, -1 when it did not exit by itself.
    int launch(const std::string& clientHome, const std::string& loaderLog)
    {
        std::vector<std::string> args = {VELMORA_CLIENT_BINARY, "--service", server().hostPort(),
            "--first-frame", "--screenshots", clientHome + "/screenshots"};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "VELMORA_HOME=", 13) != 0 && std::strncmp(*entry, "LD_DEBUG", 8) != 0)
                environment.emplace_back(*entry);
        environment.push_back("VELMORA_HOME=" + clientHome);
        environment.push_back("LD_DEBUG=files");
        environment.push_back("LD_DEBUG_OUTPUT=" + loaderLog);
        std::vector<char*> argv, envp;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const pid_t pid = ::fork();
        clientPid_ = pid;
        if (pid == 0) {
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t clientPid_ = -1;
};

// SDL (the window and the sound card), zbar (QR codes) and ICU (patterns, dates, grapheme clusters)
// come as modules loaded on first use: a headless launch to its first frame loads none of them nor
// the libraries under them.
TEST_F(LaunchTest, AHeadlessLaunchToItsFirstFrameLoadsNoModule)
{
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    const std::string clientHome = home() + "/client";
    const std::string logs = home() + "/loader";
    ASSERT_TRUE(base::createFolder(clientHome));
    ASSERT_TRUE(base::createFolder(logs));
    ASSERT_EQ(launch(clientHome, logs + "/files"), 0);
    EXPECT_TRUE(base::fileExists(clientHome + "/screenshots/tabs.png"));

    // The loader writes one log per process, named after its id. Only the client's counts: under the
    // sanitizers its exit runs the symbolizer, which loads ICU for itself.
    const std::string loaded = base::readFile(logs + "/files." + std::to_string(clientPid_)).value_or("");
    ASSERT_NE(loaded.find("libcairo"), std::string::npos) << "the loader listed nothing";
    for (const char* library : {"libSDL2", "libzbar", "libicu", "velmora_sdl", "velmora_zbar", "velmora_icu"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " was loaded";
}

} // namespace
} // namespace velmora::test
