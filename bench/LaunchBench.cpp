// Launch: from process start to the first rendered frame of the tab bar, with the settings already
// archived by an earlier launch and the stand-in service on loopback, against a bare process that
// draws and writes one frame of the same size.
#include "standin/StandinServer.h"

#include "Pair.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace launch_bench {

namespace {

namespace fs = std::filesystem;

class LaunchFixture {
public:
    static LaunchFixture& shared()
    {
        static LaunchFixture fixture;
        return fixture;
    }

    bool ready() const { return ready_; }
    int runClient() const { return std::system(clientCommand_.c_str()); }
    int runFloor() const { return std::system(floorCommand_.c_str()); }

private:
    LaunchFixture()
    {
        char pattern[] = "/tmp/velmora-launch-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        root_ = pattern;
        // The sample community without its splash advertisement: the first frame is the tab bar.
        const char* resources = std::getenv("VELMORA_RESOURCES");
        fs::path sample = fs::path(resources ? resources : "resources") / "sample";
        fs::copy(sample, root_ / "sample", fs::copy_options::recursive);
        fs::path settings = root_ / "sample" / "actions" / "app__get_app_settings.json";
        std::stringstream text;
        text << std::ifstream(settings).rdbuf();
        std::string json = text.str();
        for (size_t at = json.find("\\\"img_id\\\":1001"); at != std::string::npos;
             at = json.find("\\\"img_id\\\":1001"))
            json.replace(at, 15, "\\\"img_id\\\":0");
        std::ofstream(settings, std::ios::trunc) << json;

        server_ = std::make_unique<standin::Server>();
        if (!server_->start("127.0.0.1", 0))
            return;
        server_->loadSample((root_ / "sample").string());
        std::string home = (root_ / "home").string();
        fs::create_directories(home);
        clientCommand_ = "VELMORA_HOME='" + home + "' '" VELMORA_APP_PATH "' --service " + server_->hostPort()
            + " --first-frame --screenshots '" + (root_ / "shots").string() + "' > /dev/null 2>&1";
        floorCommand_ = "'" VELMORA_LAUNCH_FLOOR_PATH "' '" + (root_ / "floor.png").string() + "'";
        // The first launch registers the device and archives the settings.
        ready_ = runClient() == 0;
    }

    ~LaunchFixture()
    {
        if (server_)
            server_->stop();
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }

    fs::path root_;
    std::unique_ptr<standin::Server> server_;
    std::string clientCommand_;
    std::string floorCommand_;
    bool ready_ = false;
};

// A launch takes a good part of a second: one launch a side per round, fewer rounds.
const bench::Pair kLaunch("launch",
    [] {
        LaunchFixture* fixture = &LaunchFixture::shared();
        if (!fixture->ready())
            return bench::Sides{{}, {}, "the client did not reach its tab bar"};
        return bench::Sides{
            [fixture] { return fixture->runClient() == 0; }, [fixture] { return fixture->runFloor() == 0; }};
    },
    {.rounds = 30, .roundSeconds = 0});

} // namespace

} // namespace launch_bench
