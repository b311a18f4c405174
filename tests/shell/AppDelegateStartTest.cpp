#include "AppDelegateTest.h"
#include "StandInScreens.h"

#include "core/app/CommunitySite.h"
#include "core/app/DeviceId.h"
#include "core/app/KRAppSetting.h"
#include "core/app/SharingKeys.h"
#include "core/util/BrintUtil.h"
#include "shell/KRAdVC.h"
#include "uikit/screens/KRViewController.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "media/AudioSession.h"
#include "ui/Factories.h"
#include "ui/NavigationBar.h"
#include "web/Routes.h"

#include <gmock/gmock.h>

#include <map>

namespace velmora::test {
namespace {

using standin::Reply;
using ::testing::ElementsAre;

// Notes each step of the start together with what the outside world had seen by then.
class RecordingDelegate : public AppDelegate {
public:
    struct Step {
        std::string name;
        // Outside-client calls already logged when the step was entered; 0 means that no client
        // had been touched yet.
        size_t kitCalls = 0;
        bool settingsFetched = false;
    };
    std::vector<Step> steps;
    // Asked again at each step. It answers false until launchRecording() points it at the server's
    // request log, which has to happen before the launch because the launch itself takes the first
    // steps.
    std::function<bool()> settingsFetched = [] { return false; };

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& step : steps)
            result.push_back(step.name);
        return result;
    }
    // Gives the first step of that name, or null when it never ran. The pointer reaches into
    // `steps`, so it is good only until the next step is noted.
    const Step* step(const std::string& name) const
    {
        for (const auto& s : steps)
            if (s.name == name)
                return &s;
        return nullptr;
    }

    void startWindow() override
    {
        // Each override notes itself before calling the base. A step that runs inside another is
        // therefore listed after it, and the snapshot shows the state on entry, not on return.
        note("startWindow");
        AppDelegate::startWindow();
    }
    void setUpStartWindow() override
    {
        note("setUpStartWindow");
        AppDelegate::setUpStartWindow();
    }
    void toRootViewControllerWithIsGotoAd(bool isGotoAd) override
    {
        note("toRoot");
        AppDelegate::toRootViewControllerWithIsGotoAd(isGotoAd);
    }
    void toAdViewController() override
    {
        note("toAd");
        AppDelegate::toAdViewController();
    }
    void initializePlat() override
    {
        note("initializePlat");
        AppDelegate::initializePlat();
    }

private:
    // Counts the raw call log, including the screens' own statistics events that kitCalls() leaves
    // out, so the two numbers are not interchangeable.
    void note(const char* name) { steps.push_back({name, kits::CallLog::all().size(), settingsFetched()}); }
};

class AppDelegateStartTest : public AppDelegateTest {
protected:
    static std::string launchCounterPath() { return base::documentsFolder() + "/ulvar.archiver"; }
    // Goes by the page name of the presented screen, after presented() has looked through a
    // navigation controller around it. Nothing presented counts as not offered.
    static bool loginOffered(const AppDelegate& delegate)
    {
        auto screen = presented(delegate);
        if (!screen)
            return false;
        // typeid must see the object through a reference to find its dynamic class; given the
        // shared_ptr it would name the pointer type.
        const ui::ViewController& shown = *screen;
        return KRViewController::pageNameOf(typeid(shown)) == "NewLoginContoller";
    }
    // Null when there is no window yet and also when the window's root is some other screen, so
    // callers assert the result before they use it.
    static std::shared_ptr<KRAdVC> splash(const AppDelegate& delegate)
    {
        return delegate.window() ? std::dynamic_pointer_cast<KRAdVC>(delegate.window()->rootViewController())
                                 : nullptr;
    }
    // Does the same as the fixture's launch() but hooks up the settings probe first. The probe
    // captures the fixture, so the delegate must not take further steps after the test has ended.
    std::shared_ptr<RecordingDelegate> launchRecording()
    {
        auto delegate = std::make_shared<RecordingDelegate>();
        delegate->settingsFetched = [this] { return !server().requests("app/get_app_settings").empty(); };
        ui::Application::shared().setDelegate(delegate);
        EXPECT_TRUE(ui::Application::shared().launch());
        return delegate;
    }
};

TEST_F(AppDelegateStartTest, WithASettingsArchiveTheTabBarIsUpBeforeTheLaunchReturnsAndTheClientsFollow)
{
    // A theme colour of its own lets the test see that the settings in use came from this archive.
    archiveSettings(settingsDocument({{"themecolor", R"({"color":"#112233"})"}}));
    auto app = launchRecording();

    // Nothing of the loop has run: the whole start happened inside the launch.
    EXPECT_TRUE(rootInstalled(*app));
    EXPECT_THAT(app->names(), ElementsAre("startWindow", "setUpStartWindow", "toRoot", "initializePlat"));
    // Step snapshots are taken on entry, so zero here means that the tab bar step began before the
    // first client call.
    EXPECT_EQ(app->step("toRoot")->kitCalls, 0u) << "the outside clients are set up after the start window";
    EXPECT_EQ(KRAppSetting::standardSetting()->themeColor, ui::Color::fromHex("#112233"));
    EXPECT_FALSE(app->step("setUpStartWindow")->settingsFetched);

    // The order is part of the check. The test without an archive relies on the length of this
    // list, 15 calls.
    EXPECT_THAT(kitCalls(),
        ElementsAre("PushClient.registerForRemoteNotificationTypes", "PushClient.setupWithOption",
            "Sharing.registerApp", "Sharing.connectSinaWeibo", "Sharing.connectQZone",
            "Sharing.connectWeChatSession", "Sharing.connectWeChatTimeline", "Sharing.connectQQ",
            "Analytics.setChannel", "Analytics.startWithAppkey", "Analytics.setCrashReportEnabled",
            "Analytics.event", "CrashReporter.setLogLevel", "CrashReporter.setPrintToConsole",
            "CrashReporter.startWithAppId"));
    EXPECT_EQ(kits::PushClient::shared().registeredTypes(), 7);
    auto& analytics = kits::Analytics::shared();
    EXPECT_EQ(analytics.channel(), "tolvex_10001");
    EXPECT_FALSE(analytics.isCrashReportEnabled());
    // Taken from the end of the list: the login event has to be the last call the analytics client
    // received during the launch.
    auto event = kits::Analytics::shared().calls().back();
    EXPECT_EQ(event.arguments[0], "onGameLogin");
    EXPECT_EQ(event.arguments[1],
        base::Json({{"uid", BrintUtil::getUdidStr()}, {"wid", "tolvex_10001"}, {"isRegister", "1"},
            {"inner", "2.8.19.1"}}));
    EXPECT_EQ(kits::CrashReporter::shared().logLevel(), 4);
    EXPECT_TRUE(kits::CrashReporter::shared().isStarted());

    auto& defaults = base::UserDefaults::standard();
    std::string agent = defaults.stringForKey("UserAgent").value_or("");
    // The suffix has 15 characters: a space, the 8 of "Velmora/" and the 6 of "2.8.19". The size
    // check keeps the subtraction from wrapping for a short agent and also demands some text in
    // front of the suffix.
    EXPECT_TRUE(agent.size() > 15 && agent.substr(agent.size() - 15) == " Velmora/2.8.19") << agent;
    EXPECT_EQ(QLLocalizable::userLanguage(), "zh-Hans");
    EXPECT_EQ(ui::NavigationBar::appearance().barTintColor, ui::Color::rgb(247, 248, 248));
    EXPECT_EQ(ui::NavigationBar::appearance().titleColor, ui::Color::rgb(87, 95, 103));
    EXPECT_EQ(HNPTopWindowViewController::topWindow()->rootViewController(),
        std::static_pointer_cast<ui::ViewController>(HNPTopWindowViewController::sharedInstance()));
    EXPECT_TRUE(app->window()->isKeyWindow());
    // Screens of lower floors open the message centre by name.
    auto centre = ui::Factories::shared().instantiateController("TRMSenseNewsViewController");
    ASSERT_TRUE(centre);
    const ui::ViewController& shown = *centre;
    EXPECT_EQ(KRViewController::pageNameOf(typeid(shown)), "TRMSenseNewsViewController");

    pumpUntil([&] { return !server().requests("/stat/get_time").empty(); });

    // The first-launch flag is written to disk; the agent only registered, never stored.
    restartProcess();
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey("isFirstEnterApp"));
    EXPECT_FALSE(base::UserDefaults::standard().stringForKey("UserAgent").has_value());
}

TEST_F(AppDelegateStartTest, WithoutAnArchiveTheDeviceIsRegisteredAndTheSettingsFetchedBeforeTheStartWindow)
{
    // This queued answer has to win over the standing handler of the fixture, which would serve
    // its own document without this colour.
    server().enqueue(
        "app/get_app_settings", Reply::json(settingsDocument({{"themecolor", R"({"color":"#445566"})"}})));
    auto app = launchRecording();

    EXPECT_FALSE(app->window()) << "no start window before the settings answered";
    // The launch returns with only these two steps done. The clients are set up while the settings
    // are still on their way, so initializePlat comes before the window here and after it when
    // there is an archive.
    EXPECT_THAT(app->names(), ElementsAre("startWindow", "initializePlat"));
    EXPECT_EQ(kitCalls().size(), 15u) << "the clients do not wait for the settings";

    ASSERT_TRUE(pumpUntil([&] { return rootInstalled(*app); }));
    EXPECT_THAT(app->names(), ElementsAre("startWindow", "initializePlat", "setUpStartWindow", "toRoot"));
    // Noted on entry to the step, so the request must have reached the server before the start
    // window was begun, not merely before the test looked.
    EXPECT_TRUE(app->step("setUpStartWindow")->settingsFetched);
    EXPECT_EQ(KRAppSetting::standardSetting()->themeColor, ui::Color::fromHex("#445566"));

    auto requests = server().requests();
    // Position of the first request for a route, or -1 if there was none. The device route is
    // asserted to be at 0 or later because -1 would pass the less-than check below; a missing
    // settings request fails that check by itself.
    auto indexOf = [&](const std::string& route) {
        for (size_t i = 0; i < requests.size(); ++i)
            if (requests[i].route() == route)
                return static_cast<long>(i);
        return -1L;
    };
    ASSERT_GE(indexOf("comm/get_udid_info"), 0);
    EXPECT_LT(indexOf("comm/get_udid_info"), indexOf("app/get_app_settings"));
    EXPECT_TRUE(DeviceId::isImeiFileExist());
}

TEST_F(AppDelegateStartTest, WithNoNetworkOnANewVersionTheTabBarComesFromTheBundleSettings)
{
    // The device request gets no answer, and the start then goes on without asking for the
    // settings at all, as the step's snapshot shows below.
    server().enqueue("comm/get_udid_info", Reply::dropped());
    auto app = launchRecording();
    ASSERT_TRUE(pumpUntil([&] { return rootInstalled(*app); }));

    EXPECT_FALSE(app->step("setUpStartWindow")->settingsFetched);
    EXPECT_FALSE(KRAppSetting::standardSetting()->themeColor.has_value());
    EXPECT_FALSE(KRAppSetting::standardSetting()->tabsModelArray.empty());
    // Asking for the view makes it load, so that the tabs are counted on a bar that has been
    // built.
    app->rootViewController()->view();
    EXPECT_EQ(app->rootViewController()->viewControllers().size(),
        KRAppSetting::standardSetting()->tabsModelArray.size());
}

// The counter goes 1, 2, 3, 4 and returns to 0 on the fifth launch, which shows the page. Twelve
// launches therefore offer it at 5 and 10 and leave 2 behind.
TEST_F(AppDelegateStartTest, LoggedOutLaunchesOfferTheLoginPageEveryFifthTimeAndLoggedInOnesAreNotCounted)
{
    archiveSettings(settingsDocument({}));
    std::vector<int> offered;
    auto app = launch();
    for (int n = 1; n <= 12; ++n) {
        // The first launch was made before the loop; another one here would shift the count by
        // one.
        if (n > 1)
            app = relaunch();
        if (loginOffered(*app))
            offered.push_back(n);
    }
    EXPECT_THAT(offered, ElementsAre(5, 10));
    EXPECT_EQ(AppDelegate::launchCounter(), 2);

    logIn();
    // Six launches are more than a full round of five. Had they been counted from 2, the page
    // would have come up on the third.
    for (int n = 0; n < 6; ++n) {
        app = relaunch();
        EXPECT_FALSE(loginOffered(*app));
    }
    EXPECT_EQ(AppDelegate::launchCounter(), 2);

    // Counting resumes where it stopped: two more, then the page.
    logOut();
    offered.clear();
    for (int n = 1; n <= 3; ++n) {
        app = relaunch();
        if (loginOffered(*app))
            offered.push_back(n);
    }
    EXPECT_THAT(offered, ElementsAre(3));
}

TEST_F(AppDelegateStartTest, TheLaunchCounterFileIsReadLeniently)
{
    struct Case {
        const char* name;
        std::optional<std::string> stored; // archived text; nullopt: no file
        std::string rawBytes; // written as they are when not empty
        // The counter after the launch: the stored number plus one, or 0 when that launch offered
        // the page. "4" becomes 5, shows the page and is stored as 0. "12abc" is read as 12 and
        // becomes 13, which also shows that a count above five does not bring the page by itself.
        long after;
        bool login;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "", 1, false},
        {"four", std::string("4"), "", 0, true},
        {"digits then letters", std::string("12abc"), "", 13, false},
        {"not a number", std::string("abc"), "", 1, false},
        {"damaged file", std::nullopt, "VKAR garbage", 1, false},
    };
    archiveSettings(settingsDocument({}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, since the "missing" case needs no file at all and
        // every launch writes one.
        base::removeItem(launchCounterPath());
        if (c.stored) {
            ASSERT_TRUE(base::KeyedArchive::archiveRootObject(base::Json(*c.stored), launchCounterPath()));
        }
        if (!c.rawBytes.empty()) {
            ASSERT_TRUE(base::writeFileAtomically(launchCounterPath(), c.rawBytes));
        }
        auto app = relaunch();
        EXPECT_EQ(AppDelegate::launchCounter(), c.after);
        EXPECT_EQ(loginOffered(*app), c.login);
        // Written as text, as the file always was.
        EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(launchCounterPath()),
            base::Json(std::to_string(c.after)));
    }
}

// sharingIds() gets all three sources as arguments, so the cases need no launch. Schemes are read
// by position: WeChat id, Weibo key, Weibo secret, QQ id, QQ key; the sixth reaches none of the
// ids. A missing or empty scheme falls back to the setting, and a missing setting to the default.
TEST_F(AppDelegateStartTest, SharingIdsComeFromTheUrlSchemesThenTheSettingsThenTheDefaults)
{
    // No value here occurs in the schemes or the settings of the cases, so a result tells which
    // source it came from.
    const base::Json defaults = {{"wechat_app_id", "wxdefault"}, {"weibo_app_key", "111"},
        {"weibo_app_secret", "defsecret"}, {"qq_app_id", "222"}, {"qq_app_key", "defqqkey"},
        {"weibo_redirect_url", "https://maker.example"}};
    // The prefixes "sina" and "tencent" are cut off: "sina123456" gives "123456" and
    // "tencent987654" gives "987654". The cut also applies to the Weibo secret and to a key from
    // the settings, where "sinaweiboid" gives "weiboid".
    const std::vector<std::string> full
        = {"wxfromscheme", "sina123456", "sinasecret", "tencent987654", "qqkey", "QQ000F1206"};
    struct Settings {
        // The cases fill these by position and those left out stay empty. The redirect address is
        // last here but fourth in SharingIds, so the two lists in a case do not line up.
        std::optional<std::string> weixin, weiboId, weiboSecret, qqId, qqSecret, redirect;
    };
    struct Case {
        const char* name;
        std::vector<std::string> schemes;
        Settings setting;
        AppDelegate::SharingIds expected;
    };
    const Case cases[] = {
        {"all from the schemes", full, {},
            {"wxfromscheme", "123456", "secret", "https://maker.example", "987654", "qqkey"}},
        {"a bare \"sina\" stays", {"wx", "sina", "sina", "tencent987654", "qqkey", "QQ1"}, {},
            {"wx", "sina", "sina", "https://maker.example", "987654", "qqkey"}},
        {"empty WeChat scheme and no setting: the default", {"", "k", "s", "tencent1", "qk", "QQ1"}, {},
            {"wxdefault", "k", "s", "https://maker.example", "1", "qk"}},
        {"empty schemes: the settings", {"", "", "", "", "", ""},
            {"wxset", "sinaweiboid", "weibosecret", "qqset", "qqsecret", "https://set.example"},
            {"wxset", "weiboid", "weibosecret", "https://set.example", "qqset", "qqsecret"}},
        {"no second URL type: settings, then defaults", {}, {"wxset", std::nullopt, std::nullopt, "qqset"},
            {"wxset", "111", "defsecret", "https://maker.example", "qqset", "defqqkey"}},
        {"only two schemes: the rest falls back", {"wx", "sinakey"}, {},
            {"wx", "key", "defsecret", "https://maker.example", "222", "defqqkey"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharingKeys setting;
        setting.weixin_appid = c.setting.weixin;
        setting.weibo_appid = c.setting.weiboId;
        setting.weibo_appsecret = c.setting.weiboSecret;
        setting.qq_appid = c.setting.qqId;
        setting.qq_appsecret = c.setting.qqSecret;
        setting.weibo_redirecturl = c.setting.redirect;
        auto ids = AppDelegate::sharingIds(c.schemes, setting, defaults);
        EXPECT_EQ(ids.weChatAppId, c.expected.weChatAppId);
        EXPECT_EQ(ids.weiboAppKey, c.expected.weiboAppKey);
        EXPECT_EQ(ids.weiboAppSecret, c.expected.weiboAppSecret);
        EXPECT_EQ(ids.weiboRedirectUrl, c.expected.weiboRedirectUrl);
        EXPECT_EQ(ids.qqAppId, c.expected.qqAppId);
        EXPECT_EQ(ids.qqAppKey, c.expected.qqAppKey);
    }
}

TEST_F(AppDelegateStartTest, TheBundleSchemesConnectEveryServiceInOrder)
{
    archiveSettings(settingsDocument({}));
    launch();
    const auto& connected = kits::Sharing::shared().connectedServices();
    // Asserted, because the checks below index up to 4.
    ASSERT_EQ(connected.size(), 5u);
    using Service = kits::Sharing::Service;
    EXPECT_EQ(connected[0].service, Service::SinaWeibo);
    EXPECT_EQ(connected[0].appId, "318845226") << "the \"sina\" prefix of the scheme is dropped";
    EXPECT_EQ(connected[0].redirectUri, "https://www.velmora.example");
    EXPECT_EQ(connected[1].service, Service::QZone);
    EXPECT_EQ(connected[1].appId, "1106218473");
    EXPECT_EQ(connected[2].service, Service::WeChatSession);
    EXPECT_EQ(connected[2].appId, "wx5e3b9d27a1c4f860");
    EXPECT_EQ(connected[3].service, Service::WeChatTimeline);
    EXPECT_EQ(connected[4].service, Service::QQ);
    // QQ and QZone are connected with one and the same key.
    EXPECT_EQ(connected[4].appKey, connected[1].appKey);
}

TEST_F(AppDelegateStartTest, TheSplashShowsForThreeSecondsThenTheTabBar)
{
    archiveSettings(adSetting(1001));
    auto app = launch();
    auto page = splash(*app);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->imageID(), "1001");
    EXPECT_FALSE(rootInstalled(*app));

    // The two steps end at 2.9 and 3.1 seconds, one on each side of the limit.
    advance(2.9);
    EXPECT_FALSE(rootInstalled(*app));
    advance(0.2);
    EXPECT_TRUE(rootInstalled(*app));
    // The way through the splash counts the launch too, and only once.
    EXPECT_EQ(AppDelegate::launchCounter(), 1);
}

TEST_F(AppDelegateStartTest, NoAdvertisementImageMeansNoSplash)
{
    // Zero and negative image ids both mean that there is no advertisement.
    for (long long imageId : {0LL, -5LL}) {
        archiveSettings(adSetting(imageId));
        auto app = relaunch();
        EXPECT_TRUE(rootInstalled(*app)) << imageId;
    }
}

TEST_F(AppDelegateStartTest, SkipInstallsTheTabBarAtOnceAndTheTimerThenDoesNothing)
{
    archiveSettings(adSetting(1001));
    auto app = launch();
    auto page = splash(*app);
    ASSERT_TRUE(page);
    // Leaves one second on the splash timer, so the tap comes while it is still pending.
    advance(2);
    ui.settle();
    ASSERT_TRUE(ui.tap(page->adView()->ignoreBtn()));
    EXPECT_TRUE(rootInstalled(*app));
    EXPECT_TRUE(app->timer());

    // The very object is kept for comparison. If the timer still acted at three seconds it would
    // install another root or count the launch again, and the checks below would notice either.
    auto root = app->window()->rootViewController();
    advance(3);
    EXPECT_EQ(app->window()->rootViewController(), root);
    EXPECT_EQ(AppDelegate::launchCounter(), 1);
}

TEST_F(AppDelegateStartTest, ATappedAdvertisementHoldsTheTabBarBackUntilTheMemberReturns)
{
    // Built on the community's own base address so that it is opened as a post; the last part of
    // the path is expected back as post_id.
    std::string post = CommunitySite::communitySiteBase() + "bbs/tolvex_10001/post/12345";
    archiveSettings(adSetting(1001, post));
    auto app = launch();
    standIn(routes::kPost);
    auto page = splash(*app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(ui.tap(page->adView()->imageBtn()));

    auto opened = standInOf(presented(*app), routes::kPost);
    ASSERT_TRUE(opened);
    EXPECT_EQ(base::stringValue(opened->parameters, "post_id"), "12345");
    // Far past the three seconds, so the tap must have taken the timer out of play.
    advance(10);
    EXPECT_FALSE(rootInstalled(*app));

    // Closing the opened post is what ends the splash now, and the launch is still counted once.
    page->presentedViewController()->dismissViewController(false);
    ui.settle();
    EXPECT_TRUE(rootInstalled(*app));
    EXPECT_EQ(AppDelegate::launchCounter(), 1);
}

TEST_F(AppDelegateStartTest, ATapOnAnAdvertisementThatOpensNothingKeepsTheTimer)
{
    // An empty address leaves "url" out of the advertisement altogether, while the second one is
    // present but is not opened. Both must leave the splash running out normally.
    for (const char* url : {"", "ftp://example.org/file"}) {
        SCOPED_TRACE(url);
        archiveSettings(adSetting(1001, url));
        auto app = relaunch();
        auto page = splash(*app);
        ASSERT_TRUE(page);
        ASSERT_TRUE(ui.tap(page->adView()->imageBtn()));
        EXPECT_FALSE(page->presentedViewController());
        advance(3);
        EXPECT_TRUE(rootInstalled(*app));
    }
}

TEST_F(AppDelegateStartTest,
    TheLifecycleKeepsOneBackgroundTaskAndHandsRemoteControlToTheStreamerOnlyWhileItPlays)
{
    archiveSettings(settingsDocument({}));
    auto app = launch();
    auto& application = ui::Application::shared();
    application.applicationIconBadgeNumber = 5;
    application.becomeActive();
    EXPECT_EQ(application.applicationIconBadgeNumber, 0);

    application.resignActive();
    EXPECT_EQ(media::AudioSession::shared().category(), "playback");
    EXPECT_TRUE(media::AudioSession::shared().isActive());
    EXPECT_TRUE(application.isReceivingRemoteControlEvents());
    // The id is kept by value, to be compared with the one the next resign creates.
    auto first = app->bgTaskId();
    EXPECT_THAT(application.backgroundTasks(), ElementsAre(first));

    application.becomeActive();
    application.resignActive();
    EXPECT_NE(app->bgTaskId(), first);
    EXPECT_THAT(application.backgroundTasks(), ElementsAre(app->bgTaskId())) << "the previous task ended";

    auto& streamer = EWAudioStreamer::shareManager();
    application.deliverRemoteControlEvent({ui::RemoteControlEvent::Subtype::Play});
    EXPECT_EQ(streamer.state(), EWAudioStreamer::State::Stopped) << "nothing was playing or paused";
    // Playing and then pausing leaves the streamer paused, from where the remote Play resumes it.
    // The same event had no effect while it was stopped.
    streamer.play();
    streamer.pause();
    application.deliverRemoteControlEvent({ui::RemoteControlEvent::Subtype::Play});
    EXPECT_TRUE(streamer.isPlaying());

    application.enterBackground();
    // Set while in the background, so that the return to the foreground, without becoming active,
    // is what has to clear it.
    application.applicationIconBadgeNumber = 2;
    application.enterForeground();
    EXPECT_EQ(application.applicationIconBadgeNumber, 0);

    application.terminate();
    EXPECT_GT(VLCollocInfoTool::defaultManager().terminateAppTime, 0u);
}

} // namespace
} // namespace velmora::test
