/*
 * Keeps the state of the running app and takes in what comes from outside: lifecycle changes,
 * links, notifications, rotation, input and requests to draw. The lifecycle methods move one state
 * machine and set the new state before they tell the delegate. windows() orders the shown windows
 * by level, lowest first, so drawing goes forwards through the list and the wheel goes backwards.
 * Text and keys go to the first responder if it is a text input, and are dropped otherwise.
 */
#include "ui/Application.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/TextMeasure.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"
#include "ui/ViewRenderer.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace ui {

// Writes the bytes in hex between angle brackets, with a space before every fifth, ninth and so
// on: five bytes give a group of four, a space and a group of one. No bytes give "<>".
std::string dataDescription(std::string_view bytes)
{
    std::string text = "<";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        base::appendHex(text, static_cast<unsigned char>(bytes[i]));
    }
    text += '>';
    return text;
}

Application& Application::shared()
{
    return base::Singleton<Application>::instance();
}

void Application::tell(void (ApplicationDelegate::*method)())
{
    // The delegate may replace itself while it is being told.
    if (auto delegate = delegate_)
        ((*delegate).*method)();
}

bool Application::launch(const base::Json& launchOptions)
{
    if (launched_)
        return false;
    // Set before the delegate is called, so a launch from inside the callback returns false like
    // any later one.
    launched_ = true;
    state_ = State::Inactive;
    // Anything but a JSON object is replaced by an empty one, so the delegate can look up keys
    // without testing the type.
    launchOptions_ = launchOptions.is_object() ? launchOptions : base::Json::object();
    auto delegate = delegate_;
    return delegate ? delegate->didFinishLaunchingWithOptions(launchOptions_) : true;
}

void Application::becomeActive()
{
    if (terminated_ || state_ == State::Active)
        return;
    // Coming from the background, the delegate first hears that the app enters the foreground,
    // then that it is active: Background, Inactive, Active.
    if (state_ == State::Background)
        enterForeground();
    state_ = State::Active;
    tell(&ApplicationDelegate::applicationDidBecomeActive);
}

void Application::resignActive()
{
    if (terminated_ || state_ != State::Active)
        return;
    state_ = State::Inactive;
    tell(&ApplicationDelegate::applicationWillResignActive);
}

void Application::enterBackground()
{
    if (terminated_ || state_ == State::Background)
        return;
    // An active app is told to resign before it hears of the background; an inactive one hears
    // only the second, since resignActive then returns at once.
    resignActive();
    state_ = State::Background;
    tell(&ApplicationDelegate::applicationDidEnterBackground);
}

void Application::enterForeground()
{
    if (terminated_ || state_ != State::Background)
        return;
    state_ = State::Inactive;
    tell(&ApplicationDelegate::applicationWillEnterForeground);
}

void Application::terminate()
{
    if (terminated_)
        return;
    // Must come before terminated_ is set, because enterBackground does nothing afterwards. With
    // the flag set, the other state changes return at once as well.
    enterBackground();
    terminated_ = true;
    tell(&ApplicationDelegate::applicationWillTerminate);
}

// A link handed to the app by another one, while the overload with one argument opens a link from
// here. False means either that there is no delegate or that it declined.
bool Application::openURL(
    const std::string& url, const std::string& sourceApplication, const base::Json& annotation)
{
    auto delegate = delegate_;
    return delegate && delegate->openURL(url, sourceApplication, annotation);
}

void Application::deliverRemoteNotification(const base::Json& payload, FetchCompletionHandler completion)
{
    auto delegate = delegate_;
    // The delegate takes over the completion and has to call it; without a delegate it is answered
    // here, so the sender is not left waiting.
    if (delegate)
        delegate->didReceiveRemoteNotification(payload, std::move(completion));
    else if (completion)
        completion(BackgroundFetchResult::NoData);
}

void Application::deliverLocalNotification(const LocalNotification& notification)
{
    if (auto delegate = delegate_)
        delegate->didReceiveLocalNotification(notification);
}

// False tells the caller that the event went nowhere: either the app is not receiving such events
// or there is no delegate.
bool Application::deliverRemoteControlEvent(const RemoteControlEvent& event)
{
    auto delegate = delegate_;
    if (!receivingRemoteControl_ || !delegate)
        return false;
    delegate->remoteControlReceivedWithEvent(event);
    return true;
}

namespace {

// 32 bytes from the seed: the same device token on every run of the same build.
std::string deviceTokenBytes(const std::string& seed)
{
    // Each seed byte is mixed in with an xor and a multiplication, so the order of the bytes
    // counts. The arithmetic is unsigned and wraps on overflow by definition.
    std::uint64_t state = 1469598103934665603ull;
    for (char c : seed)
        state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        // splitmix64
        state += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        // Shifts take the low byte first, so the token does not depend on the machine's byte
        // order. Four rounds of eight bytes make the 32.
        for (int b = 0; b < 8; ++b)
            bytes += static_cast<char>((z >> (8 * b)) & 0xff);
    }
    return bytes;
}

} // namespace

namespace {

// Appends a controller, then its children, then what it presents, each with its own subtree, so a
// parent is told before its children. A null controller ends the recursion.
void collectControllers(
    const std::shared_ptr<ViewController>& controller, std::vector<std::shared_ptr<ViewController>>& out)
{
    if (!controller)
        return;
    out.push_back(controller);
    for (const auto& child : controller->childViewControllers())
        collectControllers(child, out);
    collectControllers(controller->presentedViewController(), out);
}

} // namespace

void Application::rotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    Screen& screen = Screen::main();
    InterfaceOrientation from = screen.orientation();
    if (from == orientation)
        return;
    // Read before the orientation changes: it is compared below to find the windows that filled
    // the old screen.
    gfx::Rect before = screen.bounds();
    // Gathered once and held strongly, so the same controllers hear both the start and the end of
    // the turn even if a callback rearranges them.
    std::vector<std::shared_ptr<ViewController>> controllers;
    auto shown = windows();
    for (const auto& window : shown)
        collectControllers(window->rootViewController(), controllers);
    for (const auto& controller : controllers)
        controller->willRotateToInterfaceOrientation(orientation);
    screen.setOrientation(orientation);
    for (const auto& window : shown) {
        // On a screen of 320 by 568, a window with exactly that frame takes the new bounds; a
        // panel of 200 by 100 keeps its own.
        if (window->frame() == before)
            window->setFrame(screen.bounds());
    }
    for (const auto& controller : controllers)
        controller->didRotateFromInterfaceOrientation(from);
    Screen::displayChanged();
}

InterfaceOrientation Application::statusBarOrientation() const
{
    return Screen::main().orientation();
}

void Application::registerForRemoteNotifications()
{
    registeredForRemote_ = true;
    // The answer is posted, and the closure looks up the delegate and the seed when it runs, so a
    // delegate set in between receives it.
    base::post([] {
        auto& app = Application::shared();
        if (auto delegate = app.delegate_)
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(
                deviceTokenBytes(app.deviceTokenSeed_));
    });
}

Application::BackgroundTaskIdentifier Application::beginBackgroundTask()
{
    if (terminated_)
        return kBackgroundTaskInvalid;
    // Identifiers count upwards and are not handed out again when a task ends.
    BackgroundTaskIdentifier id = nextBackgroundTask_++;
    backgroundTasks_.push_back(id);
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier)
{
    // An identifier that is unknown or already ended matches nothing and is harmless here.
    backgroundTasks_.erase(
        std::remove(backgroundTasks_.begin(), backgroundTasks_.end(), identifier), backgroundTasks_.end());
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window)
{
    keyWindow_ = window;
    Screen::displayChanged();
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    // A sorted copy, so callers can loop over it while windows are shown or hidden. The sort is
    // stable: among equal levels the window shown later stays on top.
    auto sorted = windows_;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return sorted;
}

void Application::windowShown(const std::shared_ptr<Window>& window)
{
    // Showing a listed window again neither duplicates it nor moves it above others of its level.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(window);
    Screen::displayChanged();
}

void Application::windowHidden(const std::shared_ptr<Window>& window)
{
    // The list may hold the last other reference, so this one keeps the window alive until the
    // end.
    auto keep = window;
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    if (keyWindow_.lock() == window) {
        // The topmost remaining normal window becomes key again.
        keyWindow_.reset();
        auto rest = windows();
        // Counts down with an unsigned index: the test comes before the decrement, so index 0 is
        // visited and an empty list is skipped. If no window of normal level or below remains,
        // there is no key window.
        for (size_t i = rest.size(); i-- > 0;) {
            if (rest[i]->windowLevel() <= Window::kLevelNormal) {
                keyWindow_ = rest[i];
                break;
            }
        }
    }
    Screen::displayChanged();
}

bool Application::canOpenURL(const std::string& url) const
{
    // A scheme must stand before the colon: "tel:1" has one, while "tel" and ":1" are refused.
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    // Other apps answer only as configured: {"alipay": false} says that app is not installed.
    const base::Json& apps = base::Bundle::main().infoValue("VelmoraInstalledApps");
    if (apps.is_object()) {
        std::string scheme = url.substr(0, colon);
        // Lowered so that "TEL:" finds the entry "tel"; the configured names therefore have to be
        // in lower case.
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto known = apps.find(scheme);
        // A boolean entry settles the matter, yes or no. Other values are ignored, and the
        // characters of the scheme decide.
        if (known != apps.end() && known->is_boolean())
            return known->get<bool>();
    }
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+'
            || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    // Opening amounts to recording the URL; true means that it was added to the list.
    openedURLs_.push_back(url);
    return true;
}

void Application::scroll(gfx::Point point, double dx, double dy)
{
    auto list = windows();
    // Starts with the topmost window and passes over those the point misses. The first one hit
    // ends the search, even if nothing in it scrolls, so windows underneath do not move.
    for (size_t i = list.size(); i-- > 0;) {
        // Hit testing works in the window's own coordinates: (100, 50) in a window at (20, 10)
        // becomes (80, 40).
        auto hit = list[i]->hitTest(point - list[i]->frame().origin);
        if (!hit)
            continue;
        for (auto v = hit; v; v = v->superview()) {
            if (auto web = std::dynamic_pointer_cast<WebView>(v); web && web->scrollEnabled) {
                web->scrollByWheel(
                    list[i]->convertPointTo(point - list[i]->frame().origin, web.get()), dx, dy);
                return;
            }
            auto scrollView = std::dynamic_pointer_cast<ScrollView>(v);
            // A scroll view that reports false leaves the turn of the wheel to the next one
            // outside it.
            if (scrollView && scrollView->scrollByWheel(dx, dy))
                return;
        }
        return;
    }
}

namespace {

// Returns a bare pointer, null if nothing is focused or the responder takes no text. It does not
// keep the responder alive, so callers hold a reference of their own, `keep`, while they use it.
TextInput* focusedInput()
{
    auto responder = Responder::currentFirstResponder();
    return dynamic_cast<TextInput*>(responder.get());
}

} // namespace

void Application::insertText(const std::string& text)
{
    auto keep = Responder::currentFirstResponder();
    if (auto* input = focusedInput())
        input->insertText(text);
}

void Application::keyPressed(Key key)
{
    auto keep = Responder::currentFirstResponder();
    if (auto* input = focusedInput())
        input->keyPressed(key);
}

std::string Application::copySelection(bool cut)
{
    auto keep = Responder::currentFirstResponder();
    auto* input = focusedInput();
    if (!input)
        return {};
    std::string text = input->selectedText();
    // With nothing selected the pasteboard keeps its content, and a cut must not go on, since
    // deleteBackward would then remove the character before the caret.
    if (!text.empty()) {
        Pasteboard::general().setString(text);
        if (cut)
            input->deleteBackward();
    }
    return text;
}

void Application::paste(const std::string& text)
{
    // The pasteboard takes the text first, so it holds it even when no input has the focus.
    Pasteboard::general().setString(text);
    insertText(text);
}

void Application::layoutIfNeeded()
{
    for (const auto& window : windows())
        window->layoutIfNeeded();
}

void Application::render(gfx::Painter& painter, gfx::Size)
{
    // Frames must be settled before anything is drawn.
    layoutIfNeeded();
    // Each window where it lies, with its own alpha: a sheet faded out shows nothing, as it takes no
    // touch.
    for (const auto& window : windows())
        ViewRenderer::drawSubview(*window, painter);
    auto& keyboard = Keyboard::shared();
    // Painted after the windows, so it covers them. With an input view of its own in place of the
    // keys, the panel is left out.
    if (keyboard.isVisible() && !keyboard.inputView()) {
        // The keys are not drawn: the panel shows where the keyboard covers the screen.
        Rect frame = keyboard.frame();
        painter.setFillColor(Color::rgb(209, 212, 217));
        painter.fillRect(frame);
        painter.setFillColor(Color::rgb(140, 140, 145));
        gfx::Font font = gfx::Font::systemFont(14);
        double width = gfx::textWidth("keyboard", font);
        painter.drawText(
            "keyboard", Point{frame.midX() - width / 2, frame.midY() - font.lineHeight() / 2}, font);
    }
}

gfx::Image Application::snapshot(double scale)
{
    Size size = Screen::main().size();
    // A scale of zero or less stands for the screen's own.
    gfx::BitmapCanvas canvas(size, scale > 0 ? scale : Screen::main().scale());
    // White goes down first, so parts that no window covers come out white.
    canvas.painter().setFillColor(Color::white(1));
    canvas.painter().fillRect({0, 0, size.width, size.height});
    render(canvas.painter(), size);
    return canvas.takeImage();
}

} // namespace ui
