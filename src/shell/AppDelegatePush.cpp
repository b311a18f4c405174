// Push payloads, local notices and open-URL call-backs of the application delegate.
#include "shell/AppDelegate.h"

#include "shell/HNPTabBarController.h"
#include "uikit/screens/ScreenRouter.h"

#include "account/login/NewLoginContoller.h"
#include "core/app/DeviceActions.h"
#include "core/app/LaunchOptions.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "messaging/public/MessagingScreens.h"

#include "base/JsonValue.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "kits/Alipay.h"
#include "kits/PushClient.h"
#include "kits/Sharing.h"
#include "kits/UrlParts.h"
#include "ui/AlertController.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Used by the push notice and by the local notice; both pass it through localized() when their
// alert is made.
constexpr const char* kNoticeTitle = "消息通知";

// Actions that concern the member's messages.
constexpr std::array<std::string_view, 9> kMessageActions = {"reply", "sub_reply", "praise_post",
    "praise_reply", "praise_sub_reply", "post_flag", "sub_reply_count", "praise_count", "chat"};

// A payload without an "action" reads as "", which matches no known action, so pushGroup() puts it
// in None.
std::string actionOf(const base::Json& payload)
{
    return base::stringOr(payload, "action", "");
}

// The post page, in its own navigation controller, over `over`.
void toPostVCWithPostId(long long postId, const std::shared_ptr<ui::ViewController>& over)
{
    // The caller passes rootViewController_, which is null until a root tab bar exists; the post
    // is then not presented.
    if (!over)
        return;
    ScreenRouter::shared().open(
        "PostViewController", {{"post_id", postId}}, over, ScreenRouter::How::Present);
}

} // namespace

// A "post" action counts only when the payload also carries a post_id, since the post page cannot
// be addressed without one: {"action":"post"} alone gives None, not Message. {"action":"chat"}
// gives Message, and an unlisted action gives None.
AppDelegate::PushGroup AppDelegate::pushGroup(const base::Json& payload)
{
    std::string action = actionOf(payload);
    if (action == "post")
        return base::has(payload, "post_id") ? PushGroup::Post : PushGroup::None;
    if (std::find(kMessageActions.begin(), kMessageActions.end(), action) != kMessageActions.end())
        return PushGroup::Message;
    return PushGroup::None;
}

// Decides from its arguments alone and opens nothing, so the caller reads the application state,
// the login and the first tab beforehand. Active is tested before the payload: a post arriving
// while the app is in use gives Notice, the same post in the background gives PostPage.
AppDelegate::PushScreen AppDelegate::pushScreen(
    const base::Json& payload, ui::Application::State state, bool loggedIn, bool firstTabShowsMessageCentre)
{
    using State = ui::Application::State;
    if (state == State::Active)
        return PushScreen::Notice;
    switch (pushGroup(payload)) {
    case PushGroup::Post:
        return PushScreen::PostPage;
    case PushGroup::Message:
        return loggedIn ? PushScreen::MessageCentre : PushScreen::LoginPage;
    case PushGroup::None:
        break;
    }
    // Only a payload of group None gets this far. While inactive it opens nothing; in the
    // background it still leads to the login page or the message centre.
    if (state == State::Inactive)
        return PushScreen::None;
    if (!loggedIn)
        return PushScreen::LoginPage;
    // A message centre already on top of the first tab is not opened a second time. The Message
    // case above does not make this test.
    return firstTabShowsMessageCentre ? PushScreen::None : PushScreen::MessageCentre;
}

// Differs from pushScreen() in two ways: a payload of group None opens nothing, and a Message
// payload respects a message centre that already shows. A logged-out member is sent to the login
// page before the first tab is considered.
AppDelegate::PushScreen AppDelegate::noticeScreen(
    const base::Json& payload, bool loggedIn, bool firstTabShowsMessageCentre)
{
    switch (pushGroup(payload)) {
    case PushGroup::Post:
        return PushScreen::PostPage;
    case PushGroup::Message:
        if (!loggedIn)
            return PushScreen::LoginPage;
        return firstTabShowsMessageCentre ? PushScreen::None : PushScreen::MessageCentre;
    case PushGroup::None:
        break;
    }
    return PushScreen::None;
}

// Takes neither the application state nor the first tab into account: the payload's group and the
// login settle it.
AppDelegate::PushScreen AppDelegate::replayScreen(const base::Json& payload, bool loggedIn)
{
    switch (pushGroup(payload)) {
    case PushGroup::Post:
        return PushScreen::PostPage;
    case PushGroup::Message:
        return loggedIn ? PushScreen::MessageCentre : PushScreen::LoginPage;
    case PushGroup::None:
        break;
    }
    return PushScreen::None;
}

// Each byte becomes two digits, so a token of 32 bytes gives a text of 64.
std::string AppDelegate::deviceTokenText(const std::string& deviceToken)
{
    return base::hexEncode(deviceToken);
}

// The token travels in two forms: the hex text is stored and uploaded, while the push client
// receives the raw bytes as they came in.
void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken)
{
    std::string token = deviceTokenText(deviceToken);
    // The token addresses this device: its length only, never its digits.
    base::log(base::LogLevel::Info, "deviceToken: ", token.size(), " hex digits");
    auto& defaults = base::UserDefaults::standard();
    // Stored before the upload starts, so the token is kept whether or not the upload succeeds.
    defaults.setString(kPushTokenKey, token);
    defaults.synchronize();

    // Without a login the token is uploaded under the user id "0". The answer is only logged;
    // nothing below waits for it.
    ActionRequest::send(deviceactions::UploadPushToken{token,
                            BrintUtil::isLogined() ? QuilTools::getUidStr() : std::string("0")},
        [](const ActionResult<long long>& result) {
            if (result.isDone())
                base::log(base::LogLevel::Debug, "push token upload: ret ", result.data());
            else
                base::log(base::LogLevel::Debug, "push token upload failed");
        });

    kits::PushClient::shared().registerDeviceToken(deviceToken);
}

// The tab bar controller's first child is the first tab's navigation controller, and the last
// child of that is the screen on top of its stack. Returns null when there is no root, no tab or
// an empty stack.
std::shared_ptr<ui::ViewController> AppDelegate::firstTabTopViewController() const
{
    if (!rootViewController_ || rootViewController_->childViewControllers().empty())
        return nullptr;
    const auto& first = rootViewController_->childViewControllers().front();
    return first->childViewControllers().empty() ? nullptr : first->childViewControllers().back();
}

bool AppDelegate::firstTabShowsMessageCentre(const std::shared_ptr<ui::ViewController>& firstTabTop) const
{
    return ScreenRouter::isScreen(firstTabTop, routes::kMessageCentre);
}

// Takes one of three ways: a notice while the app is active, the screen at once when the root is
// installed, or nothing yet. The completion handler, if there is one, is called at the end of each
// of them.
void AppDelegate::didReceiveRemoteNotification(
    const base::Json& userInfo, ui::FetchCompletionHandler completionHandler)
{
    // Kept before any routing, so a payload that arrives ahead of the root tab bar is still there
    // for the replay.
    LaunchOptions::shared().launchOptions = userInfo;
    auto firstTabTop = firstTabTopViewController();
    kits::PushClient::shared().handleRemoteNotification(userInfo);

    // The login and the first tab are read here, at arrival; the notice reads the login again when
    // its button is tapped.
    PushScreen screen = pushScreen(userInfo, ui::Application::shared().applicationState(),
        BrintUtil::isLogined(), firstTabShowsMessageCentre(firstTabTop));
    if (screen == PushScreen::Notice)
        showPushNotice(userInfo, firstTabTop);
    else if (rootInstalled())
        openPushScreen(screen, userInfo);
    // Before the root tab bar is on screen the replay routes the stored payload.

    if (completionHandler)
        completionHandler(ui::BackgroundFetchResult::NewData);
}

// Narrower than the overload with a completion handler: it acts only while the app is inactive,
// and of the message actions only "reply" and "sub_reply" open the message centre. A
// "praise_post", for instance, opens nothing here.
void AppDelegate::didReceiveRemoteNotification(const base::Json& userInfo)
{
    kits::PushClient::shared().handleRemoteNotification(userInfo);
    if (ui::Application::shared().applicationState() != ui::Application::State::Inactive)
        return;
    std::string action = actionOf(userInfo);
    if (pushGroup(userInfo) == PushGroup::Post)
        openPushScreen(PushScreen::PostPage, userInfo);
    else if (action == "reply" || action == "sub_reply")
        openPushScreen(PushScreen::MessageCentre, userInfo);
}

// The login is read at the moment of the replay, so a member who logged in after the payload
// arrived gets the message centre rather than the login page.
void AppDelegate::actionOfPush(const base::Json& payload)
{
    openPushScreen(replayScreen(payload, BrintUtil::isLogined()), payload);
}

// The one place where a PushScreen value turns into navigation. Notice does nothing here because
// it needs the first tab's screen as well and goes through showPushNotice().
void AppDelegate::openPushScreen(PushScreen screen, const base::Json& payload)
{
    switch (screen) {
    case PushScreen::PostPage:
        toPostVCWithPostId(base::longLongValue(payload, "post_id"), rootViewController_);
        break;
    case PushScreen::MessageCentre:
        KRHtmlToApp::jumpToMsgBox();
        break;
    case PushScreen::LoginPage:
        // The login page opens over whatever the window has as its root, which need not be the tab
        // bar.
        if (window_)
            NewLoginContoller::tologinWithVC(window_->rootViewController());
        break;
    case PushScreen::None:
    case PushScreen::Notice:
        break;
    }
}

// The first tab's screen is passed weakly, so an alert left open does not keep a closed screen
// alive.
void AppDelegate::showPushNotice(const base::Json& payload, std::weak_ptr<ui::ViewController> firstTabTop)
{
    auto root = window_ ? window_->rootViewController() : nullptr;
    if (!root)
        return;
    auto alert = ui::AlertController::make(localized(kNoticeTitle), localized("您有一条新的消息!"));
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Runs when the member taps, perhaps long after the payload came. The payload is therefore
    // copied into the handler, while the delegate is held weakly and checked first.
    alert->addAction(
        ui::AlertAction::make(localized("查看"), ui::AlertActionStyle::Default, [weak, payload, firstTabTop](auto&) {
            auto self = weak.lock();
            if (!self)
                return;
            // This is the screen that was on top when the payload arrived, not the one on top at
            // the tap. The login, by contrast, is read fresh.
            auto top = firstTabTop.lock();
            self->openPushScreen(
                noticeScreen(payload, BrintUtil::isLogined(), self->firstTabShowsMessageCentre(top)),
                payload);
        }));
    alert->addAction(ui::AlertAction::make(localized("好的"), ui::AlertActionStyle::Cancel));
    root->presentViewController(alert, true);
}

// The alert needs a root view controller to appear over, but the badge is lowered even when there
// is none.
void AppDelegate::didReceiveLocalNotification(const ui::LocalNotification& notification)
{
    auto root = window_ ? window_->rootViewController() : nullptr;
    if (root) {
        // A missing or null key leaves the message empty; the alert is shown all the same, with
        // its title.
        const base::Json* key = base::find(notification.userInfo, "key");
        // The key names the notice; the member reads it in their language.
        std::string message
            = key && !key->is_null() ? inMembersLanguage(base::stringValue(*key)) : std::string();
        auto alert = ui::AlertController::make(localized(kNoticeTitle), message);
        alert->addAction(ui::AlertAction::make("OK", ui::AlertActionStyle::Cancel));
        std::weak_ptr<ui::AlertController> weakAlert = alert;
        // The countdown starts in the presentation's completion, so the two seconds run from when
        // the notice is up. The weak reference keeps the timer from extending the alert's life.
        root->presentViewController(alert, true, [weakAlert] {
            base::after(kLocalNoticeSeconds, [weakAlert] {
                // Only this notice goes; a screen presented meanwhile in its place stays.
                auto notice = weakAlert.lock();
                // If the notice is already gone, either the lock or the presenter comes back null
                // and the timer does nothing.
                auto presenting = notice ? notice->presentingViewController() : nullptr;
                if (presenting && presenting->presentedViewController() == notice)
                    presenting->dismissViewController(true);
            });
        });
    }
    auto& app = ui::Application::shared();
    // One notice takes one off the badge, never below zero: 3 becomes 2, and 0 stays 0.
    app.applicationIconBadgeNumber = std::max(0, app.applicationIconBadgeNumber - 1);
}

// The delegate hands itself over as the receiver of the sharing answers. shared_from_this()
// requires that a shared_ptr already owns it. This form has no source application or annotation,
// so empty ones are passed.
bool AppDelegate::handleOpenURL(const std::string& url)
{
    return kits::Sharing::shared().handleOpenURL(url, {}, base::Json(), shared_from_this());
}

bool AppDelegate::openURL(
    const std::string& url, const std::string& sourceApplication, const base::Json& annotation)
{
    // A payment result from Alipay is recognised by its host and reported as handled without
    // asking the sharing services. The result callback is empty, so nothing further happens with
    // the result here. Other URLs get the sharing services' own answer.
    if (kits::url::host(url) == "safepay") {
        kits::Alipay::shared().processOrderWithPaymentResult(url, [](const base::Json&) {});
        return true;
    }
    return kits::Sharing::shared().handleOpenURL(url, sourceApplication, annotation, shared_from_this());
}
