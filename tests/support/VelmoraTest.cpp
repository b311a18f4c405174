#include "support/VelmoraTest.h"

#include "base/Bundle.h"
#include "base/Dates.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "kits/Alipay.h"
#include "kits/Analytics.h"
#include "kits/CrashReporter.h"
#include "kits/ImageCache.h"
#include "kits/LocalNotifications.h"
#include "kits/PushClient.h"
#include "kits/Sharing.h"
#include "media/AudioSession.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBarItem.h"

#include <cstdlib>
#include <filesystem>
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
    base::setDefaultTimeZone("Asia/Shanghai");
    if (!std::getenv("VELMORA_RESOURCES"))
        setenv("VELMORA_RESOURCES", VELMORA_SOURCE_DIR "/resources", 1);
    base::RunLoop::resetMain(std::make_shared<base::VirtualClock>());
    base::NotificationCenter::resetDefault();
    base::Bundle::resetMain();
    base::UserDefaults::resetStandard();
    resetInterface();
}

void VelmoraTest::resetInterface()
{
    ui::Application::reset();
    ui::Screen::reset();
    ui::NavigationBar::resetAppearance();
    ui::TabBarItem::resetAppearance();
    ui::Factories::reset();
    ui::ScrollView::setTouchesShouldCancelRule(nullptr);
    resetPlatformClients();
}

void VelmoraTest::resetPlatformClients()
{
    // One line each.
    media::AudioSession::reset();
    kits::ImageCache::resetShared();
    kits::PushClient::reset();
    kits::Sharing::reset();
    kits::Alipay::reset();
    kits::LocalNotifications::reset();
    kits::Analytics::resetShared();
    kits::CrashReporter::resetShared();
}

void VelmoraTest::TearDown()
{
    // Run what the test left queued while its objects are still alive, then drop transfers still
    // running so nothing of theirs reaches the next test's loop.
    loop().runOnce(0);
    // Views and their timers go before the loop they were scheduled on.
    resetInterface();
    net::HttpClient::resetShared();
    net::Reachability::resetShared();
    std::error_code ignored;
    if (!home_.empty())
        std::filesystem::remove_all(home_, ignored);
}

bool VelmoraTest::pumpUntil(const std::function<bool()>& done, double timeout)
{
    bool ok = loop().runUntil(done, timeout);
    EXPECT_TRUE(ok) << "condition not reached within " << timeout << " s";
    return ok;
}

} // namespace velmora::test
