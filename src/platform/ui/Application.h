#pragma once

#include "base/Json.h"
#include "gfx/Image.h"
#include "gfx/Painter.h"
#include "ui/InterfaceOrientation.h"
#include "ui/TextInput.h"
#include "ui/TouchDispatcher.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Window;

// The launch-options key under which a push payload that started the process arrives.
inline constexpr const char* kLaunchOptionsRemoteNotificationKey
    = "UIApplicationLaunchOptionsRemoteNotificationKey";

// A notice the application schedules for itself; delivered through the application delegate.
struct LocalNotification {
    std::string alertBody;
    base::Json userInfo = base::Json::object();
    // Seconds since 1970 on the main loop's clock; 0 means now.
    double fireDate = 0;
    std::string soundName;
    int applicationIconBadgeNumber = 0;
    // Seconds between firings; 0 fires once.
    double repeatInterval = 0;
    // The zone its fire date is read in; "" is the device's.
    std::string timeZone;
    // Given by the scheduler, so that one scheduled notification can be cancelled.
    unsigned long identifier = 0;
};

// A lock-screen or headset button press.
struct RemoteControlEvent {
    enum class Subtype {
        None,
        Play,
        Pause,
        Stop,
        TogglePlayPause,
        NextTrack,
        PreviousTrack,
        BeginSeekingBackward,
        EndSeekingBackward,
        BeginSeekingForward,
        EndSeekingForward
    };
    Subtype subtype = Subtype::None;
};

enum class BackgroundFetchResult { NewData, NoData, Failed };
using FetchCompletionHandler = std::function<void(BackgroundFetchResult)>;

// What the application tells its delegate. Every method has an empty default, as optional
// delegate methods do.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(const base::Json& /*launchOptions*/) { return true; }
    virtual void applicationDidBecomeActive() { }
    virtual void applicationWillResignActive() { }
    virtual void applicationDidEnterBackground() { }
    virtual void applicationWillEnterForeground() { }
    virtual void applicationWillTerminate() { }

    // `deviceToken` holds the raw token bytes (see dataDescription for its printed form).
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& /*deviceToken*/) { }
    virtual void didFailToRegisterForRemoteNotificationsWithError(const std::string& /*error*/) { }
    // The older form, without a completion handler.
    virtual void didReceiveRemoteNotification(const base::Json& /*userInfo*/) { }
    // The form the application calls. By default it falls back to the older form and reports no data,
    // so a delegate overrides whichever one it answers (overriding only one, add
    // `using ui::ApplicationDelegate::didReceiveRemoteNotification;` so the other stays visible).
    virtual void didReceiveRemoteNotification(
        const base::Json& userInfo, FetchCompletionHandler completionHandler)
    {
        didReceiveRemoteNotification(userInfo);
        if (completionHandler)
            completionHandler(BackgroundFetchResult::NoData);
    }
    virtual void didReceiveLocalNotification(const LocalNotification& /*notification*/) { }

    // The older form of an incoming link.
    virtual bool handleOpenURL(const std::string& /*url*/) { return false; }
    // The form the application calls; by default it falls back to the older form.
    virtual bool openURL(
        const std::string& url, const std::string& /*sourceApplication*/, const base::Json& /*annotation*/)
    {
        return handleOpenURL(url);
    }

    virtual void remoteControlReceivedWithEvent(const RemoteControlEvent& /*event*/) { }
};

// NSData's printed form: "<" + hex bytes in groups of four, separated by blanks + ">".
std::string dataDescription(std::string_view bytes);

// The application object: its windows and key window, the links it was asked to open, the badge,
// and the one entrance for input (touches, wheel, keys) and for drawing the screen.
class Application {
public:
    enum class State { Active, Inactive, Background };
    using BackgroundTaskIdentifier = unsigned long;
    static constexpr BackgroundTaskIdentifier kBackgroundTaskInvalid = 0;

    static Application& shared();

    // Lifecycle. Each call moves the state the way the platform does, passing through the steps in
    // between (entering the background from active resigns first), then tells the delegate.
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    State applicationState() const { return state_; }
    // Inactive while the delegate finishes launching; returns the delegate's answer. Runs once.
    bool launch(const base::Json& launchOptions = base::Json::object());
    bool isLaunched() const { return launched_; }
    const base::Json& launchOptions() const { return launchOptions_; }
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    // Resigns and enters the background first when needed; tells the delegate once.
    void terminate();
    bool isTerminated() const { return terminated_; }

    // What the outside world hands the application; each goes to the delegate.
    // An incoming link; the delegate's answer (false without a delegate).
    bool openURL(const std::string& url, const std::string& sourceApplication,
        const base::Json& annotation = base::Json());
    void deliverRemoteNotification(const base::Json& payload, FetchCompletionHandler completion = {});
    void deliverLocalNotification(const LocalNotification& notification);
    // Goes to the delegate only while remote-control events are being received.
    bool deliverRemoteControlEvent(const RemoteControlEvent& event);

    // Asks for a device token; the delegate gets it on the next turn of the main loop. The token is
    // derived from the seed the client hands down at start (its app kind), so it is the same on every
    // run of the same build.
    void registerForRemoteNotifications();
    void setDeviceTokenSeed(std::string seed) { deviceTokenSeed_ = std::move(seed); }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }

    // The device turned: the screen takes the new orientation (its sides swap between portrait and
    // landscape), every shown window that filled the screen fills it again, and every screen in
    // them (roots, children, presented ones) is told before and after. Turning to the orientation
    // already shown does nothing.
    void rotateToInterfaceOrientation(InterfaceOrientation orientation);
    InterfaceOrientation statusBarOrientation() const;

    void beginReceivingRemoteControlEvents() { receivingRemoteControl_ = true; }
    void endReceivingRemoteControlEvents() { receivingRemoteControl_ = false; }
    bool isReceivingRemoteControlEvents() const { return receivingRemoteControl_; }

    // Background tasks are counted, never expired. Ids start at 1; kBackgroundTaskInvalid after
    // termination. Ending an unknown id does nothing.
    BackgroundTaskIdentifier beginBackgroundTask();
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    const std::vector<BackgroundTaskIdentifier>& backgroundTasks() const { return backgroundTasks_; }

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);
    // The shown windows from the lowest level up (equal levels in the order shown).
    std::vector<std::shared_ptr<Window>> windows() const;
    void windowShown(const std::shared_ptr<Window>& window);
    void windowHidden(const std::shared_ptr<Window>& window);

    // Outgoing links are recorded, not followed; the client's own schemes and web addresses can be
    // opened.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    int applicationIconBadgeNumber = 0;
    bool networkActivityIndicatorVisible = false;
    // Keeps the screen awake (no idle dimming or sleep) while set, as a recording does.
    bool idleTimerDisabled = false;

    // Input, in screen points.
    void touchBegan(gfx::Point point) { touches_.began(point); }
    // `at`: when the finger got there on the loop's clock, if not now (TouchDispatcher::moved).
    void touchMoved(gfx::Point point, std::optional<double> at = {}) { touches_.moved(point, at); }
    void touchEnded(gfx::Point point, std::optional<double> at = {}) { touches_.ended(point, at); }
    void touchCancelled() { touches_.cancelled(); }
    // The wheel: the innermost scroll view under the point that can move takes it.
    void scroll(gfx::Point point, double dx, double dy);
    // Keys go to the first responder when it takes text.
    void insertText(const std::string& text);
    void keyPressed(Key key);
    std::string copySelection(bool cut);
    void paste(const std::string& text);
    TouchDispatcher& touchDispatcher() { return touches_; }

    // Lays out and draws every shown window, then the keyboard.
    void render(gfx::Painter& painter, gfx::Size size);
    // The screen as an image (scale 0: the screen's).
    gfx::Image snapshot(double scale = 0);
    void layoutIfNeeded();

private:
    void tell(void (ApplicationDelegate::*method)());

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::Inactive;
    bool launched_ = false;
    bool terminated_ = false;
    base::Json launchOptions_ = base::Json::object();
    bool registeredForRemote_ = false;
    std::string deviceTokenSeed_;
    bool receivingRemoteControl_ = false;
    BackgroundTaskIdentifier nextBackgroundTask_ = 1;
    std::vector<BackgroundTaskIdentifier> backgroundTasks_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::string> openedURLs_;
    TouchDispatcher touches_;
};

} // namespace ui
