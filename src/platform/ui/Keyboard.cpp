/*
 * Keeps the state of a keyboard that is only a rectangle at the bottom of the screen, and
 * announces its changes. Showing and hiding follow the same path: take the old frame, change the
 * state, place or drop the input view, then post the old and new frames. The frame is computed
 * from the height and visibility on each call, so the order of these steps decides what listeners
 * read.
 */
#include "ui/Keyboard.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

namespace {

base::Json rectJson(const gfx::Rect& r)
{
    base::Json j = base::Json::object();
    j["x"] = r.x();
    j["y"] = r.y();
    j["width"] = r.width();
    j["height"] = r.height();
    return j;
}

// Hiding moves the rectangle down but keeps its size: on a screen 800 high, a height of 216 gives
// y = 584 shown and y = 800 hidden.
gfx::Rect rectAt(double height, bool shown)
{
    gfx::Size screen = Screen::main().size();
    return {0, shown ? screen.height - height : screen.height, screen.width, height};
}

} // namespace

Keyboard& Keyboard::shared()
{
    return base::Singleton<Keyboard>::instance();
}

Keyboard::Handover::Handover(bool active)
    : active_(active)
{
    // A count rather than a flag, so nested handovers keep the keyboard up until the last active
    // one ends.
    if (active_)
        ++shared().handovers_;
}

Keyboard::Handover::~Handover()
{
    if (active_)
        --shared().handovers_;
}

gfx::Rect Keyboard::frame() const
{
    return rectAt(height_, visible_);
}

void Keyboard::show(double height, std::shared_ptr<View> inputView)
{
    gfx::Rect begin = frame();
    height_ = height;
    // Set before placing the view, which would otherwise take the hidden branch and leave the
    // window off screen.
    visible_ = true;
    placeInputView(std::move(inputView));
    post(kWillShow, kDidShow, begin, frame());
}

void Keyboard::placeInputView(std::shared_ptr<View> inputView)
{
    // A view that has since moved to another superview is left there.
    if (inputView_ && inputView_ != inputView && inputView_->superview().get() == inputWindow_.get())
        inputView_->removeFromSuperview();
    inputView_ = std::move(inputView);
    if (!inputView_ || !visible_) {
        if (inputWindow_)
            inputWindow_->setVisible(false);
        return;
    }
    if (!inputWindow_) {
        inputWindow_ = std::make_shared<Window>(frame());
        // Over the screens, under alerts.
        inputWindow_->setWindowLevel(Window::kLevelStatusBar - 1);
    }
    // The window is sized first because the view takes its width from the window's bounds; the
    // view keeps its own height.
    inputWindow_->setFrame(frame());
    gfx::Rect placed = inputView_->frame();
    placed.origin = {0, 0};
    placed.size.width = inputWindow_->bounds().width();
    inputView_->setFrame(placed);
    if (inputView_->superview() != inputWindow_)
        inputWindow_->addSubview(inputView_);
    inputWindow_->setVisible(true);
}

void Keyboard::hide()
{
    if (!visible_ || handovers_ > 0)
        return;
    gfx::Rect begin = frame();
    visible_ = false;
    placeInputView(nullptr);
    post(kWillHide, kDidHide, begin, frame());
}

void Keyboard::post(const char* will, const char* did, const gfx::Rect& begin, const gfx::Rect& end)
{
    base::Json info = base::Json::object();
    info[kFrameBeginKey] = rectJson(begin);
    info[kFrameEndKey] = rectJson(end);
    info[kDurationKey] = kDuration;
    info[kCurveKey] = kCurve;
    Screen::displayChanged();
    base::NotificationCenter::defaultCenter().post(will, {}, info);
    // The keyboard's own animation is instant; its end arrives on the next turn like any completion.
    std::string didName = did;
    // The lambda owns copies of the name and info, since it runs after this call has returned.
    base::RunLoop::main().post(
        [didName, info] { base::NotificationCenter::defaultCenter().post(didName, {}, info); });
}

gfx::Rect Keyboard::frameFromUserInfo(const base::Json& userInfo, const std::string& key)
{
    if (!userInfo.is_object() || !userInfo.contains(key))
        return {};
    const base::Json& r = userInfo[key];
    return {base::doubleValue(r, "x"), base::doubleValue(r, "y"), base::doubleValue(r, "width"),
        base::doubleValue(r, "height")};
}

} // namespace ui
