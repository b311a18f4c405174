#include "support/VelmoraTest.h"

#include "base/BackgroundQueue.h"
#include "base/Dates.h"
#include "base/Log.h"
#include "base/Singleton.h"
#include "net/HttpClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace velmora::test {

void VelmoraTest::SetUp()
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        FAIL() << "cannot create a home folder";
    home_ = pattern;
    setenv("VELMORA_HOME", home_.c_str(), 1);
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    if (!std::getenv("VELMORA_RESOURCES"))
        setenv("VELMORA_RESOURCES", VELMORA_SOURCE_DIR "/resources", 1);
    // Whatever ran before (a test without this fixture too) leaves nothing behind.
    restartProcess();
    base::RunLoop::resetMain(std::make_shared<base::VirtualClock>());
}

void VelmoraTest::TearDown()
{
    // Run what the test left queued while its objects are still alive, then drop everything: workers
    // stop, transfers still running deliver nothing, and the files in the home folder are closed.
    loop().runOnce(0);
    base::resetProcessState();
    std::error_code ignored;
    if (!home_.empty())
        std::filesystem::remove_all(home_, ignored);
}

void VelmoraTest::restartProcess()
{
    base::resetProcessState();
    base::setDefaultTimeZone("Asia/Shanghai");
}

bool VelmoraTest::pumpUntil(const std::function<bool()>& done, double timeout)
{
    bool ok = loop().runUntil(done, timeout);
    EXPECT_TRUE(ok) << "condition not reached within " << timeout << " s";
    return ok;
}

void VelmoraTest::waitUntilIdle()
{
    pumpUntil([this] {
        // The queue's completions are posted once it is idle; the next turns run them.
        base::BackgroundQueue::shared().waitUntilIdle();
        return net::HttpClient::shared().activeCount() == 0 && loop().nextDueIn() != 0;
    });
}

bool VelmoraTest::holdUntil(const std::function<bool()>& done, double timeout)
{
    struct Signal {
        std::mutex mutex;
        std::condition_variable posted;
    };
    auto signal = std::make_shared<Signal>();
    loop().setWakeup([signal] {
        std::lock_guard lock(signal->mutex);
        signal->posted.notify_all();
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    bool ok = false;
    {
        std::unique_lock lock(signal->mutex);
        while (!(ok = done()) && std::chrono::steady_clock::now() < until)
            signal->posted.wait_for(lock, std::chrono::milliseconds(2));
    }
    loop().setWakeup(nullptr);
    EXPECT_TRUE(ok) << "condition not reached within " << timeout << " s";
    return ok;
}

} // namespace velmora::test
