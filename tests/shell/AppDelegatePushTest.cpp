#include "AppDelegateTest.h"
#include "StandInScreens.h"

#include "messaging/public/MessagingScreens.h"
#include "shell/KRAdVC.h"
#include "standin/ChatServer.h"
#include "uikit/screens/KRViewController.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "core/app/LaunchOptions.h"
#include "core/util/QLLocalizable.h"
#include "ui/AlertController.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "web/Routes.h"

#include <gmock/gmock.h>

namespace velmora::test {
namespace {

using State = ui::Application::State;

class AppDelegatePushTest : public AppDelegateTest {
protected:
    // A launch with the tab bar on screen and no login page in the way.
    std::shared_ptr<AppDelegate> start(bool loggedIn = true)
    {
        // Login, settings and launch counter are put in place before relaunch(), so the new
        // delegate starts with them. With the empty settings document the tab bar comes up at
        // once, unlike with adSetting() in the splash test.
        if (loggedIn)
            logIn();
        else
            logOut();
        archiveSettings(settingsDocument({}));
        AppDelegate::setLaunchCounter(0);
        auto app = relaunch();
        standIn(routes::kPost);
        EXPECT_TRUE(rootInstalled(*app));
        ui.settle();
        return app;
    }
    // Moves the application by its own transitions instead of writing the state, so the delegate
    // sees the usual events.
    static void setState(State state)
    {
        auto& app = ui::Application::shared();
        switch (state) {
        case State::Active:
            app.becomeActive();
            break;
        case State::Inactive:
            // Inactive lies between the other two states: it is reached from the background by
            // entering the foreground, and from active by resigning.
            if (app.applicationState() == State::Background)
                app.enterForeground();
            else
                app.resignActive();
            break;
        case State::Background:
            app.enterBackground();
            break;
        }
        // A failed ASSERT leaves only this function, so the caller goes on in the wrong state and
        // its own checks may fail as well.
        ASSERT_EQ(app.applicationState(), state);
    }
    // Puts the message centre on top of the first tab.
    static void showMessageCentreOnFirstTab(const AppDelegate& app)
    {
        auto tabs = app.rootViewController();
        // Called for its effect, with the result dropped; the tabs are read only afterwards.
        tabs->view();
        ASSERT_FALSE(tabs->viewControllers().empty());
        auto navigation
            = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().front());
        ASSERT_TRUE(navigation);
        auto centre = ui::Factories::shared().instantiateController(routes::kMessageCentre);
        ASSERT_EQ(pageName(centre), "TRMSenseNewsViewController");
        // Pushed, not presented, so shown() does not count it: with nothing else on top the answer
        // stays "none". That is how the tables tell a centre already there from one newly opened.
        navigation->pushViewController(centre, false);
    }
    static std::string pageName(const std::shared_ptr<ui::ViewController>& screen)
    {
        if (!screen)
            return "";
        // typeid on a reference to the object gives its dynamic class; on the pointer it would
        // give the declared one. The null check has to come first.
        const ui::ViewController& shown = *screen;
        return KRViewController::pageNameOf(typeid(shown));
    }
    // What is on show over the tab bar: "post:<id>", "centre", "login", "notice" or "none".
    static std::string shown(const AppDelegate& app)
    {
        // Looks at the presented screen alone; pushed pages and the selected tab do not matter. An
        // alert with another title reads as "alert" and an unlisted screen as "other", so a
        // surprise fails with a telling word.
        auto screen = presented(app);
        if (!screen)
            return "none";
        if (auto post = standInOf(screen, routes::kPost))
            return "post:" + base::stringValue(post->parameters, "post_id");
        if (pageName(screen) == "TRMSenseNewsViewController")
            return "centre";
        if (pageName(screen) == "NewLoginContoller")
            return "login";
        if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen))
            return alert->title() == "消息通知" ? "notice" : "alert";
        return "other";
    }
    // Gives null when nothing is presented or the screen is not an alert. The title is not checked
    // here.
    static std::shared_ptr<ui::AlertController> notice(const AppDelegate& app)
    {
        return std::dynamic_pointer_cast<ui::AlertController>(presented(app));
    }
    // Finds the action by title, so the tests do not depend on button order. A missing title is
    // reported as a failure and nothing is tapped.
    static void tapAction(ui::AlertController& alert, const std::string& title)
    {
        for (size_t i = 0; i < alert.actions().size(); ++i)
            if (alert.actions()[i]->title == title)
                return alert.tapAction(i);
        ADD_FAILURE() << "no action " << title;
    }
};

TEST_F(AppDelegatePushTest, PayloadsRouteByActionAndApplicationState)
{
    const base::Json post = {{"action", "post"}, {"post_id", 42}};
    struct Case {
        const char* name;
        base::Json payload;
        State state;
        bool loggedIn;
        bool centreOnFirstTab;
        std::string expected;
    };
    // A payload opened from the inactive state goes where its action points, and an unknown one
    // opens nothing. In the background an unknown action or a post without id falls back to the
    // message centre, unless that is already on the first tab; praise_count opens it even then. In
    // the foreground the notice comes first, whatever the payload. Posts open without a login,
    // while the centre gives way to the login page.
    const Case cases[] = {
        {"opened post", post, State::Inactive, true, false, "post:42"},
        {"post id as text", {{"action", "post"}, {"post_id", "42"}}, State::Inactive, false, false,
            "post:42"},
        {"background post", post, State::Background, true, false, "post:42"},
        {"foreground post", post, State::Active, true, false, "notice"},
        {"post without id, opened", {{"action", "post"}}, State::Inactive, true, false, "none"},
        {"post without id, background", {{"action", "post"}}, State::Background, true, false, "centre"},
        {"opened reply", {{"action", "reply"}}, State::Inactive, true, false, "centre"},
        {"opened chat while logged out", {{"action", "chat"}}, State::Inactive, false, false, "login"},
        {"background praise over the centre", {{"action", "praise_count"}}, State::Background, true, true,
            "centre"},
        {"opened unknown", {{"action", "weather"}}, State::Inactive, true, false, "none"},
        {"background unknown", {{"action", "weather"}}, State::Background, true, false, "centre"},
        {"background unknown over the centre", {{"action", "weather"}}, State::Background, true, true,
            "none"},
        {"background unknown while logged out", {{"action", "weather"}}, State::Background, false, false,
            "login"},
        {"action not text", {{"action", 7}}, State::Inactive, true, false, "none"},
        {"not an object, opened", base::Json::array({"post", 42}), State::Inactive, true, false, "none"},
        {"not an object, foreground", base::Json("post"), State::Active, true, false, "notice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = start(c.loggedIn);
        if (c.centreOnFirstTab)
            showMessageCentreOnFirstTab(*app);
        // Set last, after the screens are arranged, so the payload meets exactly this state.
        setState(c.state);

        std::vector<ui::BackgroundFetchResult> results;
        ui::Application::shared().deliverRemoteNotification(
            c.payload, [&](ui::BackgroundFetchResult result) { results.push_back(result); });
        EXPECT_EQ(shown(*app), c.expected);
        // One element means the fetch completion ran once; a second call would fail here even with
        // the same result.
        EXPECT_THAT(results, ::testing::ElementsAre(ui::BackgroundFetchResult::NewData));
        // The payload is kept as it came, including the array and the bare text.
        EXPECT_EQ(LaunchOptions::shared().launchOptions, c.payload);
        // Asking an empty list for its last call would be undefined, so the test stops first.
        ASSERT_FALSE(kits::PushClient::shared().calls().empty());
        EXPECT_EQ(kits::PushClient::shared().calls().back().name, "handleRemoteNotification");
    }
}

TEST_F(AppDelegatePushTest, TheForegroundNoticeOpensWhatThePayloadNamesOnlyWhenAsked)
{
    struct Case {
        const char* name;
        base::Json payload;
        bool loggedIn;
        bool centreOnFirstTab;
        const char* button;
        std::string expected;
    };
    // "查看" follows the payload and "好的" just closes the notice. Two results differ from the
    // background table: an unknown action opens nothing after "查看", and a reply does not open a
    // second centre over the one on the first tab.
    const Case cases[] = {
        {"post, look", {{"action", "post"}, {"post_id", 7}}, true, false, "查看", "post:7"},
        {"post, fine", {{"action", "post"}, {"post_id", 7}}, true, false, "好的", "none"},
        {"reply, look", {{"action", "reply"}}, true, false, "查看", "centre"},
        {"reply over the centre, look", {{"action", "reply"}}, true, true, "查看", "none"},
        {"reply logged out, look", {{"action", "reply"}}, false, false, "查看", "login"},
        {"unknown, look", {{"action", "weather"}}, true, false, "查看", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = start(c.loggedIn);
        if (c.centreOnFirstTab)
            showMessageCentreOnFirstTab(*app);
        setState(State::Active);
        ui::Application::shared().deliverRemoteNotification(c.payload);
        // Settled once so the notice is up before it is looked for, and again after the tap so
        // that its closing and the next screen are finished.
        ui.settle();
        auto alert = notice(*app);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "您有一条新的消息!");
        ASSERT_EQ(alert->actions().size(), 2u);
        tapAction(*alert, c.button);
        ui.settle();
        EXPECT_EQ(shown(*app), c.expected);
    }
}

TEST_F(AppDelegatePushTest, APayloadThatArrivesDuringTheSplashIsReplayedOnceTheTabBarIsUp)
{
    logIn();
    archiveSettings(adSetting(1001));
    // launch() is used here because start() expects the tab bar, while this setting puts the
    // splash at the root.
    auto app = launch();
    standIn(routes::kPost);
    ASSERT_TRUE(std::dynamic_pointer_cast<KRAdVC>(app->window()->rootViewController()));

    ui::Application::shared().deliverRemoteNotification({{"action", "post"}, {"post_id", 99}});
    // Settled first, so a screen that was merely slow to appear would be caught by the next check.
    ui.settle();
    EXPECT_FALSE(app->window()->rootViewController()->presentedViewController())
        << "nothing is opened over the splash";

    // Lets the splash run out. The tab bar then becomes the root, and the payload held since the
    // delivery is opened over it.
    advance(3);
    ASSERT_TRUE(rootInstalled(*app));
    ui.settle();
    EXPECT_EQ(shown(*app), "post:99");
}

TEST_F(AppDelegatePushTest, TheReplayOpensThePostTheCentreOrTheLoginPage)
{
    struct Case {
        base::Json payload;
        bool loggedIn;
        std::string expected;
    };
    // The replay calls for a known action: an unknown one opens nothing, and neither does a
    // post_id without an action. A post needs no login, but sub_reply leads to the centre or, when
    // logged out, to the login page.
    const Case cases[] = {
        {{{"action", "post"}, {"post_id", 5}}, false, "post:5"},
        {{{"action", "sub_reply"}}, true, "centre"},
        {{{"action", "sub_reply"}}, false, "login"},
        {{{"action", "weather"}}, true, "none"},
        {{{"post_id", 5}}, true, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        auto app = start(c.loggedIn);
        app->actionOfPush(c.payload);
        EXPECT_EQ(shown(*app), c.expected);
    }
}

TEST_F(AppDelegatePushTest, TheOlderCallBackRoutesOnlyOpenedNotificationsWithoutALoginCheck)
{
    struct Case {
        base::Json payload;
        State state;
        std::string expected;
    };
    // Nobody is logged in, yet reply and sub_reply reach the centre, where the newer call-back
    // would show the login page. Chat is not routed here, and payloads that arrive in the active
    // or background state are ignored.
    const Case cases[] = {
        {{{"action", "post"}, {"post_id", 3}}, State::Inactive, "post:3"},
        {{{"action", "reply"}}, State::Inactive, "centre"},
        {{{"action", "sub_reply"}}, State::Inactive, "centre"},
        {{{"action", "chat"}}, State::Inactive, "none"},
        {{{"action", "post"}, {"post_id", 3}}, State::Active, "none"},
        {{{"action", "reply"}}, State::Background, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        auto app = start(false);
        setState(c.state);
        app->didReceiveRemoteNotification(c.payload);
        EXPECT_EQ(shown(*app), c.expected);
    }
}

TEST_F(AppDelegatePushTest, ALocalNoticeClosesItselfAfterTwoSecondsAndLowersTheBadge)
{
    auto app = start();
    auto& application = ui::Application::shared();
    // Two notices are delivered against a badge of 1, so lowering it without a floor would end at
    // -1.
    application.applicationIconBadgeNumber = 1;
    ui::LocalNotification local;
    local.userInfo = {{"key", "你有一条新私信"}};
    application.deliverLocalNotification(local);
    ui.settle();
    auto alert = notice(*app);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "你有一条新私信");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title, "OK");

    // A second notice while the first is up: the badge still goes down, never below 0.
    application.deliverLocalNotification(local);
    EXPECT_EQ(application.applicationIconBadgeNumber, 0);

    // 1.9 and then 0.2 seconds stand on both sides of the two-second limit: the notice must still
    // be up at 1.9 and gone at 2.1.
    advance(1.9);
    ui.settle();
    // Compares the object itself, so a second notice that replaced the first would fail.
    EXPECT_EQ(notice(*app), alert);
    advance(0.2);
    ui.settle();
    EXPECT_EQ(shown(*app), "none");
}

TEST_F(AppDelegatePushTest, TheNoticeDismissalLeavesAnotherScreenAlone)
{
    auto app = start();
    ui::LocalNotification local;
    local.userInfo = {{"key", "hello"}};
    ui::Application::shared().deliverLocalNotification(local);
    ui.settle();
    auto alert = notice(*app);
    ASSERT_TRUE(alert);

    // The member closes it and something else is shown in its place before the two seconds are over.
    advance(1);
    tapAction(*alert, "OK");
    ui.settle();
    // Presented one second into the notice's two, so the delayed dismissal comes due while the
    // login page is on show.
    ScreenRouter::shared().open(routes::kLogin, base::Json::object(), app->window()->rootViewController(),
        ScreenRouter::How::Present);
    ui.settle();
    ASSERT_EQ(shown(*app), "login");
    // Three seconds in all have now passed, well beyond the moment of the dismissal. It has to
    // close its own alert and not whatever is presented by then.
    advance(2);
    ui.settle();
    EXPECT_EQ(shown(*app), "login");
}

TEST_F(AppDelegatePushTest, TheDeviceTokenIsStoredAsOneHexTextAndNeverPrinted)
{
    ::testing::internal::CaptureStderr();
    // Started while the error output is already captured, since the token arrives during start-up.
    // The single loop turn that follows lets a pending delivery run before the capture ends.
    auto app = start();
    loop().runOnce(0);
    std::string console = ::testing::internal::GetCapturedStderr();

    const std::string& raw = kits::PushClient::shared().deviceToken();
    ASSERT_FALSE(raw.empty()) << "the push client was handed the token";
    std::string stored = base::UserDefaults::standard().stringForKey("pushToken").value_or("");
    // Two hex digits stand for one byte, so leading zeros must be kept: byte 1 is written "01".
    EXPECT_EQ(stored.size(), raw.size() * 2);
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos) << stored;
    // Eight digits are the first four bytes, enough to notice even a shortened token in the
    // output.
    EXPECT_EQ(console.find(stored.substr(0, 8)), std::string::npos) << console;

    // Bytes from 0x80 up are negative where char is signed. Formatted without going through
    // unsigned char, 0xab could come out as "ffffffab".
    EXPECT_EQ(AppDelegate::deviceTokenText(std::string("\x01\x02\xab\xcd\xef", 5)), "0102abcdef");
    EXPECT_EQ(AppDelegate::deviceTokenText(""), "");
}

TEST_F(AppDelegatePushTest, SafepayCallBacksGoToAlipayAndEveryOtherToSharing)
{
    auto app = start();
    auto& application = ui::Application::shared();
    auto sharingCalls = [] { return kits::Sharing::shared().calls().size(); };
    // Counted after the start, so calls made during launch do not disturb the difference.
    size_t before = sharingCalls();

    EXPECT_TRUE(application.openURL(
        "velmora10001://safepay/?%7B%22memo%22%3A%7B%22ResultStatus%22%3A%229000%22%7D%7D",
        "com.alipay.iphoneclient"));
    EXPECT_EQ(kits::Alipay::shared().calls().size(), 1u);
    EXPECT_EQ(sharingCalls(), before);

    EXPECT_TRUE(application.openURL("wx5e3b9d27a1c4f860://oauth?code=1", "com.tencent.xin"));
    // The address is refused, but it is still offered to sharing and adds to the count below.
    EXPECT_FALSE(application.openURL("unknown://callback", "com.example"));
    // The older call-back has no Alipay road.
    EXPECT_TRUE(app->handleOpenURL("tencent1106218473://qzapp/mqzone/0"));
    EXPECT_FALSE(app->handleOpenURL("velmora10001://safepay/?x"));
    EXPECT_EQ(kits::Alipay::shared().calls().size(), 1u);
    // The four are the wx address, the unknown one and both calls of the older call-back, its
    // safepay address included.
    EXPECT_EQ(sharingCalls(), before + 4);
}

TEST_F(AppDelegatePushTest, TheChatSocketGoesToTheConfiguredServerAndAPushShowsTheNotice)
{
    auto app = start();
    // Accepts a session that is neither empty nor "0", so a good login shows that the member's
    // session was sent.
    standin::ChatServer chat([](const std::string& session) { return !session.empty() && session != "0"; });
    ASSERT_TRUE(chat.start());
    base::Json services = base::Bundle::main().infoValue("VelmoraServices");
    // The port is known only once the server has started, so the settings are changed after
    // start() and before connectSever() reads them.
    services["chat_port"] = chat.port();
    base::Bundle::main().setInfoValue("VelmoraServices", services);

    // The notice speaks the member's language.
    QLLocalizable::setUserlanguage("en");
    app->connectSever();
    ASSERT_TRUE(pumpUntil([&] { return chat.goodLogins() == 1 && chat.keepAlives() == 1; }));
    // The interface is settled on every turn of the wait, because the push arrives over the socket
    // at no fixed moment and its alert still has to be presented.
    ASSERT_TRUE(pumpUntil([&] {
        ui.settle();
        return notice(*app) != nullptr;
    }));
    EXPECT_EQ(notice(*app)->message(), "Pushed message");
    // Puts the language back, since shown() and other tests compare Chinese titles.
    QLLocalizable::initUserLanguageToChinese();
    // Connecting again leaves one connection.
    app->connectSever();
    // Two connections were made in total and one is open, so the first was closed when the second
    // was set up.
    ASSERT_TRUE(pumpUntil([&] { return chat.connections() == 2 && chat.openConnections() == 1; }));
}

} // namespace
} // namespace velmora::test
