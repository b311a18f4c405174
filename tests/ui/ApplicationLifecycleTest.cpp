/*
 * Drives the shared application through launch, activation, background and termination, and checks
 * what its delegate is told and in which state. The same fixture covers URLs, remote
 * notifications, background tasks, device tokens and remote control events. A recording delegate
 * notes the application's state together with most calls, so one list shows both the order of the
 * calls and the moment the state changed. The application is a process-wide instance: tests that
 * need an unlaunched or unterminated one reset the singleton, which also drops the delegate.
 * Device tokens are posted to the main loop, so a test has to turn it to receive them.
 */
#include "ui/Application.h"

#include "base/Singleton.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ui::Application;
using State = ui::Application::State;

// The names become part of the expected log entries, as in "willResignActive:inactive", so
// changing one breaks those comparisons.
const char* stateName(State state)
{
    switch (state) {
    case State::Active:
        return "active";
    case State::Inactive:
        return "inactive";
    case State::Background:
        return "background";
    }
    // Reached only by a value outside the three cases; without a default label the compiler can
    // still warn when a new state is not handled.
    return "?";
}

// Writes each call with the state the application was in when it told the delegate.
class RecordingDelegate : public ui::ApplicationDelegate {
public:
    std::vector<std::string> log;
    // What the delegate answers to a launch; a test sets it to false to see that the answer comes
    // back from the application.
    bool launchAnswer = true;
    base::Json launchOptions;
    std::vector<std::string> tokens;

    bool didFinishLaunchingWithOptions(const base::Json& options) override
    {
        launchOptions = options;
        note("launch");
        return launchAnswer;
    }
    void applicationDidBecomeActive() override { note("didBecomeActive"); }
    void applicationWillResignActive() override { note("willResignActive"); }
    void applicationDidEnterBackground() override { note("didEnterBackground"); }
    void applicationWillEnterForeground() override { note("willEnterForeground"); }
    void applicationWillTerminate() override { note("willTerminate"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override
    {
        // Tokens go into a list of their own and leave no entry in the log.
        tokens.push_back(token);
    }
    void remoteControlReceivedWithEvent(const ui::RemoteControlEvent&) override { note("remoteControl"); }

private:
    // The state is read from the shared application during the call, not passed in. An entry
    // "willResignActive:inactive" therefore says that the state had already changed when the
    // delegate was told.
    void note(const std::string& what)
    {
        log.push_back(what + ":" + stateName(Application::shared().applicationState()));
    }
};

class ApplicationLifecycleTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // Has to follow the base's SetUp, which resets the shared instances: a delegate set
        // earlier would be lost with the old application.
        Application::shared().setDelegate(delegate);
    }
    Application& app() { return Application::shared(); }
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ApplicationLifecycleTest, TransitionsPassThroughThePlatformsStepsInOrder)
{
    using Step = std::function<void(Application&)>;
    const Step active = [](Application& a) { a.becomeActive(); };
    const Step resign = [](Application& a) { a.resignActive(); };
    const Step background = [](Application& a) { a.enterBackground(); };
    const Step foreground = [](Application& a) { a.enterForeground(); };
    const Step terminate = [](Application& a) { a.terminate(); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        State finalState;
    };
    // A request passes through the states in between. Going to the background while active first
    // resigns, giving "willResignActive:inactive" and then "didEnterBackground:background";
    // activating from the background first enters the foreground. A step that does not apply to
    // the current state adds no entry, as with resign and foreground right after launch.
    // Termination goes by way of the background and is final: a second terminate and a later
    // activation change nothing.
    const Case cases[] = {
        {"activate after launch", {active}, {"didBecomeActive:active"}, State::Active},
        {"activating twice tells once", {active, active}, {"didBecomeActive:active"}, State::Active},
        {"home button from active", {active, background},
            {"didBecomeActive:active", "willResignActive:inactive", "didEnterBackground:background"},
            State::Background},
        {"back from the background", {active, background, active},
            {"didBecomeActive:active", "willResignActive:inactive", "didEnterBackground:background",
                "willEnterForeground:inactive", "didBecomeActive:active"},
            State::Active},
        {"foreground without activation", {background, foreground},
            {"didEnterBackground:background", "willEnterForeground:inactive"}, State::Inactive},
        {"resign or foreground when not in that state", {resign, foreground}, {}, State::Inactive},
        {"quit while active", {active, terminate},
            {"didBecomeActive:active", "willResignActive:inactive", "didEnterBackground:background",
                "willTerminate:background"},
            State::Background},
        {"window closed: background then terminate", {active, background, terminate, terminate, active},
            {"didBecomeActive:active", "willResignActive:inactive", "didEnterBackground:background",
                "willTerminate:background"},
            State::Background},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new application, since a terminated one no longer activates. The reset
        // drops the delegate too, so another is set before the launch.
        base::Singleton<Application>::reset();
        auto recorder = std::make_shared<RecordingDelegate>();
        app().setDelegate(recorder);
        ASSERT_TRUE(app().launch());
        // The launch itself was logged as well; clearing it leaves only what the steps cause.
        recorder->log.clear();
        for (const auto& step : c.steps)
            step(app());
        EXPECT_EQ(recorder->log, c.expected);
        EXPECT_EQ(app().applicationState(), c.finalState);
    }
}

// The delegate's false is returned by the first launch and again by the second, which does not ask
// it anew. The logged state is inactive because launching alone does not activate the application.
TEST_F(ApplicationLifecycleTest, LaunchHandsTheOptionsOverOnceAndAnswersForTheDelegate)
{
    delegate->launchAnswer = false;
    base::Json options = {{ui::kLaunchOptionsRemoteNotificationKey, {{"action", "post"}, {"post_id", 7}}}};
    EXPECT_FALSE(app().launch(options));
    EXPECT_EQ(delegate->launchOptions, options);
    EXPECT_EQ(app().launchOptions(), options);
    EXPECT_EQ(delegate->log, std::vector<std::string>{"launch:inactive"});

    EXPECT_FALSE(app().launch(options));
    EXPECT_EQ(delegate->log.size(), 1u) << "a second launch must not reach the delegate";

    // A new instance has neither the launched mark nor the delegate, so the launch below has
    // nobody to ask and answers true.
    base::Singleton<Application>::reset();
    EXPECT_FALSE(app().isLaunched());
    EXPECT_EQ(app().delegate(), nullptr);
    EXPECT_TRUE(app().launch()) << "without a delegate the launch succeeds";
}

TEST_F(ApplicationLifecycleTest, DelegateAnswersThroughTheOlderFormsUnlessItOverridesTheNewer)
{
    // Overrides only the older forms, to show that calls made in the newer way still arrive here.
    // Overriding one overload hides the others of that name, so the using-declaration brings them
    // back into view.
    struct OlderForms : ui::ApplicationDelegate {
        std::vector<std::string> urls;
        std::vector<base::Json> payloads;
        bool handleOpenURL(const std::string& url) override
        {
            urls.push_back(url);
            return url.rfind("wx", 0) == 0;
        }
        using ui::ApplicationDelegate::didReceiveRemoteNotification;
        void didReceiveRemoteNotification(const base::Json& payload) override { payloads.push_back(payload); }
    };
    auto older = std::make_shared<OlderForms>();
    app().setDelegate(older);
    EXPECT_TRUE(app().openURL("wx123://pay", "com.tencent.xin"));
    EXPECT_FALSE(app().openURL("other://x", "com.example"));
    EXPECT_EQ(older->urls, (std::vector<std::string>{"wx123://pay", "other://x"}));
    std::vector<ui::BackgroundFetchResult> results;
    app().deliverRemoteNotification(
        {{"action", "reply"}}, [&](ui::BackgroundFetchResult r) { results.push_back(r); });
    ASSERT_EQ(older->payloads.size(), 1u);
    EXPECT_EQ(older->payloads[0]["action"], "reply");
    // The older form has no completion to call, yet the sender still gets exactly one result,
    // NoData.
    EXPECT_EQ(results, std::vector<ui::BackgroundFetchResult>{ui::BackgroundFetchResult::NoData});

    // Built on the older forms so that their lists are there to look at: had a call gone to an
    // older form as well, `urls` or `payloads` would not stay empty.
    struct NewerForms : OlderForms {
        std::string source;
        bool openURL(const std::string& url, const std::string& sourceApplication, const base::Json&) override
        {
            source = sourceApplication;
            return url == "safepay";
        }
        using OlderForms::didReceiveRemoteNotification;
        void didReceiveRemoteNotification(const base::Json&, ui::FetchCompletionHandler done) override
        {
            done(ui::BackgroundFetchResult::NewData);
        }
    };
    auto newer = std::make_shared<NewerForms>();
    app().setDelegate(newer);
    // The completions below add to the same vector, so the older delegate's NoData has to go
    // before the newer one's single NewData is compared.
    results.clear();
    EXPECT_TRUE(app().openURL("safepay", "com.alipay.iphoneclient"));
    EXPECT_EQ(newer->source, "com.alipay.iphoneclient");
    app().deliverRemoteNotification(
        {{"action", "post"}}, [&](ui::BackgroundFetchResult r) { results.push_back(r); });
    EXPECT_TRUE(newer->urls.empty());
    EXPECT_TRUE(newer->payloads.empty());
    EXPECT_EQ(results, std::vector<ui::BackgroundFetchResult>{ui::BackgroundFetchResult::NewData});

    // With no delegate nobody can accept the URL, and the answer is false even for one that was
    // accepted above.
    app().setDelegate(nullptr);
    EXPECT_FALSE(app().openURL("wx123://pay", "com.tencent.xin"));
}

TEST_F(ApplicationLifecycleTest, BackgroundTasksAreDistinctAndEndOneAtATime)
{
    auto first = app().beginBackgroundTask();
    auto second = app().beginBackgroundTask();
    EXPECT_NE(first, Application::kBackgroundTaskInvalid);
    EXPECT_NE(second, Application::kBackgroundTaskInvalid);
    EXPECT_NE(first, second);

    app().endBackgroundTask(first);
    // Ending a task twice, or ending the invalid identifier, must leave the other tasks alone;
    // only `second` remains.
    app().endBackgroundTask(first);
    app().endBackgroundTask(Application::kBackgroundTaskInvalid);
    EXPECT_EQ(app().backgroundTasks(), std::vector<Application::BackgroundTaskIdentifier>{second});

    // A terminated application hands out no more tasks. That lasts as long as the instance does,
    // hence the reset before a valid identifier is expected again.
    app().terminate();
    EXPECT_EQ(app().beginBackgroundTask(), Application::kBackgroundTaskInvalid);

    base::Singleton<Application>::reset();
    EXPECT_TRUE(app().backgroundTasks().empty());
    EXPECT_NE(app().beginBackgroundTask(), Application::kBackgroundTaskInvalid);
}

TEST_F(ApplicationLifecycleTest, DeviceTokenArrivesOnTheNextTurnAndIsTheSameEveryTime)
{
    app().registerForRemoteNotifications();
    EXPECT_TRUE(app().isRegisteredForRemoteNotifications());
    EXPECT_TRUE(delegate->tokens.empty()) << "the token must not arrive inside the request";
    loop().runOnce(0);
    // Registering again delivers again: after two requests with a turn of the loop each there are
    // two tokens, both the same.
    app().registerForRemoteNotifications();
    loop().runOnce(0);
    ASSERT_EQ(delegate->tokens.size(), 2u);
    EXPECT_EQ(delegate->tokens[0].size(), 32u);
    EXPECT_EQ(delegate->tokens[0], delegate->tokens[1]);
    // The seed the client hands down at start makes the token.
    app().setDeviceTokenSeed("k_2");
    app().registerForRemoteNotifications();
    loop().runOnce(0);
    // The new seed does not alter tokens already delivered; it takes a further registration to
    // receive the third, which differs.
    ASSERT_EQ(delegate->tokens.size(), 3u);
    EXPECT_NE(delegate->tokens[2], delegate->tokens[0]);
}

TEST_F(ApplicationLifecycleTest, DataDescriptionGroupsHexBytesByFour)
{
    // Each byte becomes two lower-case hex digits, with a space between groups of four bytes and
    // none at the end: five bytes give "00010203 ff", eight give two full groups. The explicit
    // lengths are needed because a string built from the bare literal would stop at its first zero
    // byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", "<>"},
        {std::string("\x01\xab", 2), "<01ab>"},
        {std::string("\x00\x01\x02\x03\xff", 5), "<00010203 ff>"},
        {std::string(8, '\x10'), "<10101010 10101010>"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ui::dataDescription(bytes), text);
}

TEST_F(ApplicationLifecycleTest, RemoteControlEventsReachTheDelegateOnlyWhileReceived)
{
    // The same event is sent three times, before, during and after receiving. Only the middle one
    // is delivered, so the log holds a single entry; its state is inactive as this test never
    // activates the application.
    ui::RemoteControlEvent play{ui::RemoteControlEvent::Subtype::Play};
    EXPECT_FALSE(app().deliverRemoteControlEvent(play));
    app().beginReceivingRemoteControlEvents();
    EXPECT_TRUE(app().deliverRemoteControlEvent(play));
    app().endReceivingRemoteControlEvents();
    EXPECT_FALSE(app().deliverRemoteControlEvent(play));
    EXPECT_EQ(delegate->log, std::vector<std::string>{"remoteControl:inactive"});
}

} // namespace
