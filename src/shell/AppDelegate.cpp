/*
 * Runs the application from launch to termination. Start-up registers the screens and the outside
 * clients and opens a window that goes from a blank page, through an advertisement page when the
 * settings name one, to the tab bar. startWindow leads to setUpStartWindow, and the ways out of
 * the advertisement meet in toRootViewControllerWithIsGotoAd, where rootInstalled_ lets only the
 * first through. The window and the tab bar are made once the settings are there, which can be
 * after launch has returned, so until then both are null. The other methods work out the sharing
 * ids, handle background audio and its remote control, and reconnect the chat socket.
 */
#include "shell/AppDelegate.h"

#include "shell/HNPTabBarController.h"
#include "shell/RootViewController.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"

#include "account/login/NewLoginContoller.h"
#include "account/public/AccountScreens.h"
#include "audio/music/BackgroundPlayTool.h"
#include "audio/public/AudioScreens.h"
#include "audio/public/EWAudioStreamer.h"
#include "channeladmin/public/ChanneladminScreens.h"
#include "channels/public/ChannelsScreens.h"
#include "composer/public/BackgroundSend.h"
#include "composer/public/ComposerScreens.h"
#include "core/app/AppSettingActions.h"
#include "core/app/AppSettingDocument.h"
#include "core/app/CommunityCurrency.h"
#include "core/app/DeviceId.h"
#include "core/app/KRAppSetting.h"
#include "core/app/LaunchOptions.h"
#include "core/app/SharingKeys.h"
#include "core/app/WebLogin.h"
#include "core/net/ApiUrl.h"
#include "core/stats/VLCollocInfoTool.h"
#include "core/stats/VLUpInfoTool.h"
#include "core/stats/getDeviceInfo.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "discover/public/DiscoverScreens.h"
#include "me/public/MeScreens.h"
#include "messaging/public/MessagingScreens.h"
#include "messaging/socket/asyncSocketSingleton.h"
#include "postpage/public/PostpageScreens.h"
#include "posts/public/PostsScreens.h"
#include "richtext/public/RichTextScreens.h"
#include "social/public/SocialScreens.h"
#include "wallet/public/WalletScreens.h"
#include "web/WebScreens.h"
#include "web/routes/KRPostJumpTool.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "kits/Analytics.h"
#include "kits/CrashReporter.h"
#include "kits/PushClient.h"
#include "kits/Sharing.h"
#include "media/AudioSession.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"
#include "ui/WebView.h"

#include <optional>
#include <string>

namespace {

constexpr const char* kAgentName = "Velmora";
constexpr const char* kAgentVersion = "2.8.19";

// Build constants of the outside clients (resources/Info.json).
std::string clientConstant(const char* key)
{
    // A constant that is missing from the build's information comes back as an empty string.
    return base::stringOr(base::Bundle::main().infoValue("VelmoraClients"), key, "");
}

// The counter lies in the documents folder, so it outlasts the process and can count across
// launches.
std::string launchCounterPath()
{
    return base::documentsFolder() + "/" + AppDelegate::kLaunchCounterFile;
}

} // namespace

// Null when the application has no delegate or one of another class, so callers check the result,
// as the root route does.
std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
}

void AppDelegate::registerScreens()
{
    account::registerScreens();
    audio::registerScreens();
    channeladmin::registerScreens();
    channels::registerScreens();
    composer::registerScreens();
    discover::registerScreens();
    me::registerScreens();
    messaging::registerScreens();
    postpage::registerScreens();
    posts::registerScreens();
    richtext::registerScreens();
    social::registerScreens();
    wallet::registerScreens();
    web::registerScreens();
    RootViewController::registerScene();
    HNPTabBarController::registerSquare();
    // The handler looks the delegate up at each call instead of holding it. It answers null when
    // there is no delegate or its window has not been made yet.
    ScreenRouter::shared().registerRoute(
        routes::kAppRoot,
        [](const base::Json&) -> std::shared_ptr<ui::ViewController> {
            auto app = shared();
            return app ? app->reinstallRoot() : nullptr;
        },
        ScreenRouter::Framing::Bare);
}

bool AppDelegate::didFinishLaunchingWithOptions(const base::Json& launchOptions)
{
    ui::Application::shared().setDeviceTokenSeed(QuilTools::getApp_kind());
    // The routes are in place before startWindow below, which can build the first screens at once.
    registerScreens();
    VLUpInfoTool::postInfoWithType(0);
    VLCollocInfoTool::defaultManager().enterApp();

    auto& defaults = base::UserDefaults::standard();
    // Written on the first launch only; later launches find it true and skip the write.
    if (!defaults.boolForKey(kFirstEnterAppKey)) {
        defaults.setBool(kFirstEnterAppKey, true);
        defaults.synchronize();
    }

    QLLocalizable::initUserLanguageToChinese();

    auto& bar = ui::NavigationBar::appearance();
    if (auto back = gfx::Image::named(wire("3.0-返回副本.png")))
        bar.backImage = *back;
    bar.barTintColor = ui::Color::rgb(247, 248, 248);
    bar.tintColor = ui::Color::rgb(87, 95, 103);
    bar.titleColor = ui::Color::rgb(87, 95, 103);

    HNPTopWindowViewController::setUpTopWindow();

    startWindow();

    HNPTopWindowViewController::sharedInstance()->setStatusBarStyle(
        HNPTopWindowViewController::StatusBarStyleDefault);

    auto& push = kits::PushClient::shared();
    push.registerForRemoteNotificationTypes(
        kits::PushClient::TypeBadge | kits::PushClient::TypeSound | kits::PushClient::TypeAlert);
    push.setupWithOption(launchOptions);

    kits::Sharing::shared().registerApp(clientConstant("sharing_app_key"));
    initializePlat();

    LaunchOptions::shared().launchOptions = launchOptions;

    auto& analytics = kits::Analytics::shared();
    analytics.setChannel(base::Bundle::main().infoString("app_kind"));
    analytics.startWithAppkey(clientConstant("analytics_app_key"));
    // Analytics leaves crashes alone; the crash reporter started below takes them.
    analytics.setCrashReportEnabled(false);

    // Every web view of the process sends the platform's agent with our name and version.
    std::string agent = ui::WebView().evaluateJavaScript("navigator.userAgent");
    // The web view above is made only to be asked for its agent. The result is the platform's
    // string, a blank, then name/version, as in "<platform agent> Name/2.8.19".
    agent += std::string(" ") + kAgentName + "/" + kAgentVersion;
    defaults.registerDefaults({{kUserAgentKey, agent}});

    analytics.event("onGameLogin",
        {{"uid", BrintUtil::getUdidStr()}, {"wid", base::Bundle::main().infoString("app_kind")},
            {"isRegister", "1"}, {"inner", base::Bundle::main().infoString("CFBundleVersion")}});

    auto& crash = kits::CrashReporter::shared();
    crash.setLogLevel(kits::CrashReporter::Debug);
    crash.setPrintToConsole(true);
    crash.startWithAppId(clientConstant("crash_app_id"));
    return true;
}

void AppDelegate::startWindow()
{
    // Held weakly because the settings request may answer much later; without a delegate the
    // settings are still updated but no window is made.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    auto settingsThenWindow = [weak] {
        KRAppSetting::updateData();
        if (auto self = weak.lock())
            self->setUpStartWindow();
    };
    // With a settings file the window is up before this method returns. Without one it waits for
    // the request's callback, because setUpStartWindow reads the settings to choose between
    // advertisement and tabs.
    if (appsetting::isAppSettingFileExist()) {
        settingsThenWindow();
    } else {
        appsettingactions::requestJsonAfterIdentity(settingsThenWindow);
    }
    // These steps do not wait for the settings, so they may run before there is a window.
    WebLogin::updateAllowLoginWithWeb();
    CommunityCurrency::updateCurrencyInfo();
    if (!DeviceId::isImeiFileExist())
        DeviceId::createImeiFile();
}

void AppDelegate::setUpStartWindow()
{
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    // A plain white page gives the window a root while the tab bar is built and the first real
    // page is chosen.
    auto start = std::make_shared<ui::ViewController>();
    start->view()->setBackgroundColor(ui::Color::white(1));
    window_->setRootViewController(start);
    window_->setBackgroundColor(ui::Color::white(1));
    window_->makeKeyAndVisible();

    // Built before the choice below, since toRootViewControllerWithIsGotoAd returns without doing
    // anything when it is null.
    rootViewController_ = std::make_shared<HNPTabBarController>();

    // The image id is text and must read as 1 or more to show the advertisement; "0" or no
    // advertisement at all goes straight to the tabs.
    const auto ad = KRAppSetting::standardSetting()->ad;
    if (ad && base::longLongValue(base::Json(ad->imageID)) >= 1)
        toAdViewController();
    else
        toRootViewControllerWithIsGotoAd(false);
}

void AppDelegate::toRootViewControllerWithIsGotoAd(bool /*isGotoAd*/)
{
    // Skip, timer and the return from the advertised page all lead here; the launch counts once.
    if (rootInstalled_ || !window_ || !rootViewController_)
        return;
    // Stays set until reinstallRoot clears it, so a late timer or a second way out of the
    // advertisement changes nothing.
    rootInstalled_ = true;
    window_->setRootViewController(rootViewController_);

    if (!BrintUtil::isLogined()) {
        // Counts root installs without a login. With no file the count starts at 0, four installs
        // store 1, 2, 3 and 4, and the fifth reads 4, opens the login page and stores 0 again.
        // While someone is logged in the count stands still.
        long count = launchCounter();
        if (count == 4) {
            NewLoginContoller::tologinWithVC(window_->rootViewController());
            count = 0;
        } else {
            count += 1;
        }
        setLaunchCounter(count);
    }

    // Over the client's first screen: a post an earlier run left unsent.
    composer::showLeftoverBackgroundSend();

    const base::Json& options = LaunchOptions::shared().launchOptions;
    if (!options.is_null() && !options.empty()) {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        // Put off to a later turn of the run loop, so the caller finishes installing the root
        // first. The options are copied into the closure, so a later change to the shared ones
        // does not reach it.
        base::after(0, [weak, options] {
            if (auto self = weak.lock())
                self->actionOfPush(options);
        });
    }
}

// Replaces the tab bar with a new one and answers it, or null before the window exists.
std::shared_ptr<ui::ViewController> AppDelegate::reinstallRoot()
{
    if (!window_)
        return nullptr;
    rootViewController_ = std::make_shared<HNPTabBarController>();
    // Without clearing the flag the call below would return at once and the old tab bar would
    // stay. The whole install runs again, the login count included.
    rootInstalled_ = false;
    toRootViewControllerWithIsGotoAd(false);
    return rootViewController_;
}

// The flag alone is not enough: this also asks that the window still shows this very tab bar, so
// it is false while the advertisement or another root is up.
bool AppDelegate::rootInstalled() const
{
    return rootInstalled_ && window_ && window_->rootViewController() == rootViewController_;
}

std::vector<std::string> AppDelegate::sharingSchemes()
{
    std::vector<std::string> schemes;
    const base::Json& types = base::Bundle::main().infoValue("CFBundleURLTypes");
    // The sharing schemes are read from the second URL type. With fewer than two types the list is
    // empty, and sharingIds then takes its values from the settings or the build's defaults.
    if (!types.is_array() || types.size() < 2)
        return schemes;
    const base::Json* list = base::find(types[1], "CFBundleURLSchemes");
    if (!list || !list->is_array())
        return schemes;
    // An entry that is not a string is kept as an empty one, because sharingIds reads the schemes
    // by position and a dropped entry would shift those after it.
    for (const auto& scheme : *list)
        schemes.push_back(scheme.is_string() ? scheme.get<std::string>() : std::string());
    return schemes;
}

// Works only from its arguments. Positions in the schemes are 0 WeChat id, 1 Weibo key, 2 Weibo
// secret, 3 QQ id and 4 QQ key; what they do not give comes from the settings, then from the
// defaults.
AppDelegate::SharingIds AppDelegate::sharingIds(
    const std::vector<std::string>& schemes, const SharingKeys& setting, const base::Json& defaults)
{
    // None means the list is too short, which is not the same as an entry that is there but empty;
    // the secrets below depend on the difference.
    auto scheme = [&](size_t i) -> std::optional<std::string> {
        return i < schemes.size() ? std::optional<std::string>(schemes[i]) : std::nullopt;
    };
    auto fallback = [&](const std::optional<std::string>& fromSettings, const char* defaultKey) {
        // An empty setting counts as missing and gives way to the default.
        if (fromSettings && !fromSettings->empty())
            return *fromSettings;
        return base::stringOr(defaults, defaultKey, "");
    };
    // Takes the four letters off the front only when something follows: "sina12345" becomes
    // "12345", while "sina" alone stays.
    auto withoutSina = [](std::string text) {
        return text.size() >= 5 && base::startsWith(text, "sina") ? text.substr(4) : text;
    };

    SharingIds ids;
    auto weChat = scheme(0);
    ids.weChatAppId = weChat && !weChat->empty() ? *weChat : fallback(setting.weixin_appid, "wechat_app_id");

    auto weiboKey = scheme(1);
    if (weiboKey && !weiboKey->empty()) {
        ids.weiboAppKey = *weiboKey;
        auto secret = scheme(2);
        // Once the key came from the schemes, a secret entry that exists is used even when empty;
        // the fallback serves only a list that ends before position 2.
        ids.weiboAppSecret = secret ? *secret : fallback(setting.weibo_appsecret, "weibo_app_secret");
    } else {
        ids.weiboAppSecret = fallback(setting.weibo_appsecret, "weibo_app_secret");
        ids.weiboAppKey = fallback(setting.weibo_appid, "weibo_app_key");
    }
    ids.weiboAppKey = withoutSina(ids.weiboAppKey);
    ids.weiboAppSecret = withoutSina(ids.weiboAppSecret);

    // Position 3 is "tencent" followed by the QQ id.
    std::string qqId = scheme(3).value_or("");
    // Cut by length, without looking at the letters: "tencent1234" has 11 characters and leaves
    // "1234". Seven characters or fewer are kept whole.
    if (qqId.size() >= 8)
        qqId = qqId.substr(7);
    if (!qqId.empty()) {
        ids.qqAppId = qqId;
        auto key = scheme(4);
        ids.qqAppKey = key ? *key : fallback(setting.qq_appsecret, "qq_app_key");
    } else {
        ids.qqAppId = fallback(setting.qq_appid, "qq_app_id");
        ids.qqAppKey = fallback(setting.qq_appsecret, "qq_app_key");
    }

    // The redirect address has no place among the schemes, so it starts from the settings.
    ids.weiboRedirectUrl = fallback(setting.weibo_redirecturl, "weibo_redirect_url");
    return ids;
}

void AppDelegate::initializePlat()
{
    SharingIds ids = sharingIds(
        sharingSchemes(), *SharingKeys::current(), base::Bundle::main().infoValue("VelmoraClients"));
    auto& sharing = kits::Sharing::shared();
    // Five targets share three sets of ids: QZone and QQ take the same pair, and both WeChat
    // targets the same id.
    sharing.connectSinaWeibo(ids.weiboAppKey, ids.weiboAppSecret, ids.weiboRedirectUrl);
    sharing.connectQZone(ids.qqAppId, ids.qqAppKey);
    sharing.connectWeChatSession(ids.weChatAppId);
    sharing.connectWeChatTimeline(ids.weChatAppId);
    sharing.connectQQ(ids.qqAppId, ids.qqAppKey);
}

long AppDelegate::launchCounter()
{
    auto value = base::KeyedArchive::unarchiveObjectWithFile(launchCounterPath());
    // A file that yields no value counts as 0, which is how the first launch starts.
    return value ? static_cast<long>(base::longLongValue(*value)) : 0;
}

bool AppDelegate::setLaunchCounter(long value)
{
    // Stored as decimal text, so 3 is kept as "3"; launchCounter turns it back into a number.
    return base::KeyedArchive::archiveRootObject(base::Json(std::to_string(value)), launchCounterPath());
}

std::shared_ptr<ui::Window> AppDelegate::topWindow() const
{
    return HNPTopWindowViewController::topWindow();
}

void AppDelegate::applicationDidBecomeActive()
{
    topWindow();
    ui::Application::shared().applicationIconBadgeNumber = 0;
}

void AppDelegate::applicationWillEnterForeground()
{
    ui::Application::shared().applicationIconBadgeNumber = 0;
}

void AppDelegate::applicationWillResignActive()
{
    ui::Application::shared().beginReceivingRemoteControlEvents();
    auto& session = media::AudioSession::shared();
    session.setCategory("playback");
    session.setActive(true);
    // The new id replaces the old one, so the next time the application resigns it can end this
    // task.
    bgTaskId_ = backgroundPlayerID(bgTaskId_);
}

// Sets up audio for playback, begins a background task and answers its id, which the caller must
// keep and pass in next time.
AppDelegate::BackgroundTaskId AppDelegate::backgroundPlayerID(BackgroundTaskId previous)
{
    auto& session = media::AudioSession::shared();
    session.setCategory("playback");
    session.setActive(true);
    auto& app = ui::Application::shared();
    app.beginReceivingRemoteControlEvents();
    BackgroundTaskId next = app.beginBackgroundTask();
    // The previous task ends only after a new one was granted, so the two overlap and leave no gap
    // between them.
    if (next != ui::Application::kBackgroundTaskInvalid
        && previous != ui::Application::kBackgroundTaskInvalid)
        app.endBackgroundTask(previous);
    auto& streamer = EWAudioStreamer::shareManager();
    // A paused stream counts as well as a playing one, so the lock screen keeps its cover during a
    // pause.
    if (streamer.isPlaying() || streamer.isPause())
        BackgroundPlayTool::LockScreenAudioCover();
    return next;
}

void AppDelegate::remoteControlReceivedWithEvent(const ui::RemoteControlEvent& event)
{
    auto& streamer = EWAudioStreamer::shareManager();
    // Remote controls act only while something plays or is paused; otherwise the event is dropped.
    if (streamer.isPlaying() || streamer.isPause())
        BackgroundPlayTool::BackgroundPlayRemoteControlReceivedWithEvent(event);
}

void AppDelegate::applicationWillTerminate()
{
    VLCollocInfoTool::defaultManager().terminateApp();
}

void AppDelegate::startAppEvent()
{
    base::Json record = getDeviceInfo::defaultManager().collectEventInfoWithEventName(wire("启动程序"));
    const base::Json* list = base::find(record, "list");
    // Only the first entry of the record's list is cached; a record without a list, or with an
    // empty one, caches nothing.
    if (list && list->is_array() && !list->empty())
        VLCollocInfoTool::cacheInfoWithEventDic(list->front());
}

void AppDelegate::connectSever()
{
    auto& client = asyncSocketSingleton::sharedInstance();
    // Host and port are read at each call and set before connecting, so a reconnect goes to the
    // address that holds now.
    client.setSocketHost(ApiUrl::chatHost());
    client.setSocketPort(ApiUrl::chatPort());
    // The old connection, if any, is cut off for good; the new one reconnects when dropped.
    client.setUserData(1);
    client.cutOffSocket();
    client.setUserData(0);
    client.socketConnectHost();
}

void AppDelegate::initializePlatForTrusteeship()
{
    // The local sharing client has no separate client classes to hand over.
}

// Needs the window, which it uses unchecked, so it must run after setUpStartWindow has made it.
void AppDelegate::toAdViewController()
{
    const auto ad = KRAppSetting::standardSetting()->ad;
    auto page = std::make_shared<KRAdVC>(
        ad ? ad->imageID : std::string("0"), std::weak_ptr<KRAdVCDelegate>(shared_from_this()));
    window_->setRootViewController(page);

    // The timer holds neither the delegate nor the page, so it does not keep the page alive, and
    // it does nothing if either is gone.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    std::weak_ptr<KRAdVC> weakPage = page;
    base::after(kAdSeconds, [weak, weakPage] {
        auto self = weak.lock();
        auto shown = weakPage.lock();
        if (self && shown)
            self->adVCTimerOver(*shown);
    });
}

void AppDelegate::adVCIgnore(KRAdVC& adVC)
{
    adVC.removeFromParentViewController();
    toRootViewControllerWithIsGotoAd(false);
    // Tells the timer still running from toAdViewController that the page was skipped, so
    // adVCTimerOver returns early.
    timer_ = true;
}

void AppDelegate::adVCClickedAd(KRAdVC& adVC)
{
    const auto ad = KRAppSetting::standardSetting()->ad;
    // Only a page that really opened holds the splash; otherwise its timer still ends it.
    if (ad && ad->urlStr
        && KRPostJumpTool::intoAdPageWithUrlStr(
            *ad->urlStr, std::static_pointer_cast<ui::ViewController>(adVC.shared_from_this())))
        adVC.adOpened();
}

// The way to the tabs for an advertisement that was opened, since the timer no longer acts on it.
void AppDelegate::adVCOpenedWithBack(KRAdVC& adVC)
{
    adVC.removeFromParentViewController();
    toRootViewControllerWithIsGotoAd(false);
}

void AppDelegate::adVCTimerOver(KRAdVC& adVC)
{
    // An opened page waits for adVCOpenedWithBack, and a skipped one has already led to the tabs;
    // only an untouched page is ended here.
    if (adVC.isOpenedAd() || timer_)
        return;
    adVC.removeFromParentViewController();
    toRootViewControllerWithIsGotoAd(false);
}
