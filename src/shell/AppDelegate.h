#pragma once

#include "shell/KRAdVC.h"

#include "base/Json.h"
#include "kits/Sharing.h"
#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HNPTabBarController;
struct SharingKeys;

// The application delegate: drives the start (statistics, language, bar look, top window, settings,
// start window, splash advertisement, root tab bar, the outside clients), keeps background audio
// alive, routes push payloads and open-URL call-backs. Main thread only.
//
// The launch and the splash are in AppDelegate.cpp, push and open-URL routing in AppDelegatePush.cpp.
class AppDelegate : public ui::ApplicationDelegate,
                    public KRAdVCDelegate,
                    public kits::WXApiDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    using BackgroundTaskId = ui::Application::BackgroundTaskIdentifier;

    static constexpr const char* kFirstEnterAppKey = "isFirstEnterApp";
    static constexpr const char* kUserAgentKey = "UserAgent";
    static constexpr const char* kPushTokenKey = "pushToken";
    // Documents file of the logged-out launch counter.
    static constexpr const char* kLaunchCounterFile = "ulvar.archiver";
    static constexpr double kAdSeconds = 3;
    static constexpr double kLocalNoticeSeconds = 2;

    // The application's delegate when it is an AppDelegate.
    static std::shared_ptr<AppDelegate> shared();

    // Launch.
    bool didFinishLaunchingWithOptions(const base::Json& launchOptions) override;
    // Every feature's screen routes, first thing at launch.
    static void registerScreens();
    // Settings first (from their archive, or registering the device and fetching them), then the
    // start window; the web-login switch, the currency and the device-id file without waiting.
    virtual void startWindow();
    // The white start window and the tab bar controller; then the splash or the root at once.
    virtual void setUpStartWindow();
    // Installs the root tab bar (once per launch), counts logged-out launches and offers the login
    // page on every fifth, and schedules the replay of a stored push payload.
    virtual void toRootViewControllerWithIsGotoAd(bool isGotoAd);
    // A new root tab bar installed as at launch (after a language change, so every text is looked up
    // again); the tab bar, or null before the start window exists.
    std::shared_ptr<ui::ViewController> reinstallRoot();
    // Connects the sharing services.
    virtual void initializePlat();

    std::shared_ptr<ui::Window> window() const { return window_; }
    std::shared_ptr<HNPTabBarController> rootViewController() const { return rootViewController_; }
    std::shared_ptr<ui::Window> topWindow() const;

    // Lifecycle.
    void applicationDidBecomeActive() override;
    void applicationWillEnterForeground() override;
    void applicationWillResignActive() override;
    void applicationDidEnterBackground() override { }
    void applicationWillTerminate() override;
    // Playback session and a new background task; ends `previous` once the new one is held.
    static BackgroundTaskId backgroundPlayerID(BackgroundTaskId previous);
    BackgroundTaskId bgTaskId() const { return bgTaskId_; }
    void remoteControlReceivedWithEvent(const ui::RemoteControlEvent& event) override;

    // kept-uncalled: the start-up event record; nothing at start-up queues it
    void startAppEvent();
    // kept-uncalled: the share platforms' hand-over; the local sharing client has none to take
    void initializePlatForTrusteeship();
    // Opens the chat socket anew (the old connection is cut off): only `--chat` and a tour step
    // call it.
    void connectSever();

    // Push notifications and incoming links.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(const std::string&) override { }
    void didReceiveRemoteNotification(
        const base::Json& userInfo, ui::FetchCompletionHandler completionHandler) override;
    void didReceiveRemoteNotification(const base::Json& userInfo) override;
    void didReceiveLocalNotification(const ui::LocalNotification& notification) override;
    // The replay of a payload once the root tab bar is installed.
    void actionOfPush(const base::Json& payload);
    bool handleOpenURL(const std::string& url) override;
    bool openURL(
        const std::string& url, const std::string& sourceApplication, const base::Json& annotation) override;

    // The splash advertisement.
    virtual void toAdViewController();
    void adVCIgnore(KRAdVC& adVC) override;
    void adVCClickedAd(KRAdVC& adVC) override;
    void adVCOpenedWithBack(KRAdVC& adVC) override;
    void adVCTimerOver(KRAdVC& adVC);
    // Set once the splash was skipped, so its timer does nothing.
    bool timer() const { return timer_; }

    // The sharing services' ids: the bundle's second URL type first, then the settings, then the
    // build's defaults (Info.json "VelmoraClients").
    struct SharingIds {
        std::string weChatAppId;
        std::string weiboAppKey;
        std::string weiboAppSecret;
        std::string weiboRedirectUrl;
        std::string qqAppId;
        std::string qqAppKey;
    };
    // `schemes` may be shorter than six; a missing position falls back like an empty one.
    static SharingIds sharingIds(
        const std::vector<std::string>& schemes, const SharingKeys& setting, const base::Json& defaults);
    // The schemes of the bundle's second URL type; empty when there is none.
    static std::vector<std::string> sharingSchemes();

    // What a push payload is about.
    enum class PushGroup { None, Post, Message };
    static PushGroup pushGroup(const base::Json& payload);
    // What a received payload opens in each application state.
    enum class PushScreen { None, PostPage, MessageCentre, LoginPage, Notice };
    static PushScreen pushScreen(const base::Json& payload, ui::Application::State state, bool loggedIn,
        bool firstTabShowsMessageCentre);
    // What "查看" on the foreground notice opens.
    static PushScreen noticeScreen(const base::Json& payload, bool loggedIn, bool firstTabShowsMessageCentre);
    // What the replay opens.
    static PushScreen replayScreen(const base::Json& payload, bool loggedIn);
    // The device token as one unbroken text of hex digits.
    static std::string deviceTokenText(const std::string& deviceToken);

    // The logged-out launch counter; 0 when the file is missing or unreadable.
    static long launchCounter();
    static bool setLaunchCounter(long value);

private:
    void openPushScreen(PushScreen screen, const base::Json& payload);
    void showPushNotice(const base::Json& payload, std::weak_ptr<ui::ViewController> firstTabTop);
    bool firstTabShowsMessageCentre(const std::shared_ptr<ui::ViewController>& firstTabTop) const;
    std::shared_ptr<ui::ViewController> firstTabTopViewController() const;
    bool rootInstalled() const;

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<HNPTabBarController> rootViewController_;
    bool rootInstalled_ = false;
    bool timer_ = false;
    BackgroundTaskId bgTaskId_ = ui::Application::kBackgroundTaskInvalid;
};
