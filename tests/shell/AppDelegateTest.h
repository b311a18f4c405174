#pragma once

#include "shell/AppDelegate.h"
#include "shell/HNPTabBarController.h"
#include "uikit/screens/HNPTopWindowViewController.h"

#include "audio/public/EWAudioStreamer.h"
#include "core/net/NetRequest.h"
#include "core/stats/VLCollocInfoTool.h"
#include "core/stats/getDeviceInfo.h"
#include "core/store/SQLDataBase.h"
#include "core/store/VersionedArchive.h"
#include "core/util/QLLocalizable.h"

#include "base/UserDefaults.h"
#include "kits/Alipay.h"
#include "kits/Analytics.h"
#include "kits/CrashReporter.h"
#include "kits/KitCalls.h"
#include "kits/LocalNotifications.h"
#include "kits/PushClient.h"
#include "kits/Sharing.h"
#include "net/HttpClient.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::test {

// The client started the way the platform starts it, against the stand-in with the sample community.
// Each launch is a new process as far as the client can tell: fresh singletons over the same files.
class AppDelegateTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
        // The tab bar refreshes the settings on every launch: the service answers what the test archived.
        server().on("app/get_app_settings", [this](const standin::Request&) {
            std::lock_guard lock(servedMutex_);
            return standin::Reply::json(served_);
        });
    }

    // The settings of this version as the service sent them last time.
    void archiveSettings(const base::Json& document)
    {
        ASSERT_TRUE(VersionedArchive::write("AppSetting", document));
        std::lock_guard lock(servedMutex_);
        served_ = document;
    }
    static base::Json adSetting(long long imageId, const std::string& url = {})
    {
        base::Json ad = {{"img_id", imageId}};
        if (!url.empty())
            ad["url"] = url;
        return settingsDocument({{"app_start_ad", ad.dump()}});
    }

    template <typename Delegate = AppDelegate>
    std::shared_ptr<Delegate> launch(base::Json options = base::Json::object())
    {
        auto delegate = std::make_shared<Delegate>();
        ui::Application::shared().setDelegate(delegate);
        EXPECT_TRUE(ui::Application::shared().launch(options));
        return delegate;
    }
    // A later launch of the same installation.
    template <typename Delegate = AppDelegate> std::shared_ptr<Delegate> relaunch()
    {
        loop().runOnce(0);
        restartProcess();
        return launch<Delegate>();
    }

    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }
    static void logOut() { ASSERT_TRUE(SQLDataBase().deleteData()); }

    static bool rootInstalled(const AppDelegate& delegate)
    {
        auto window = delegate.window();
        return window && delegate.rootViewController()
            && window->rootViewController()
            == std::static_pointer_cast<ui::ViewController>(delegate.rootViewController());
    }
    // What the window's root presents, looked through its navigation controller.
    static std::shared_ptr<ui::ViewController> presented(const AppDelegate& delegate)
    {
        auto window = delegate.window();
        auto root = window ? window->rootViewController() : nullptr;
        auto shown = root ? root->presentedViewController() : nullptr;
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown))
            return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front();
        return shown;
    }
    // "Kit.method" of every outside-client call, in order, without the screens' own statistics events.
    static std::vector<std::string> kitCalls()
    {
        std::vector<std::string> names;
        for (const auto& call : kits::CallLog::all()) {
            bool screenEvent
                = call.kit == "Analytics" && call.name == "event" && call.arguments[0] != "onGameLogin";
            if (!screenEvent)
                names.push_back(call.kit + "." + call.name);
        }
        return names;
    }

    UIDriver ui;

private:
    std::mutex servedMutex_;
    base::Json served_ = settingsDocument({});
};

} // namespace velmora::test
