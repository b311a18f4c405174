/*
 * Turns finger points into one tracked touch, delivered first to the gesture recognisers gathered
 * in the arena and then to the view that was hit. Recognisers report back through
 * recognizerRecognized and recognizerFailed, which fail rivals, release pending ones or cancel the
 * view's own touch. The arena can outlive the touch: settle clears it once no finger is down, but
 * keeps recognisers that still wait. Calls out to recognisers may end the touch or change the
 * arena, so deliver and the two report methods walk a copy.
 */
#include "ui/TouchDispatcher.h"

#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// Whether a recogniser still takes touches. A pending one is also Possible while it awaits the
// failure of others, so the state alone would not tell.
bool active(const GestureRecognizer& r)
{
    return (r.state() == GestureState::Possible && !r.isPending()) || r.state() == GestureState::Began
        || r.state() == GestureState::Changed;
}

} // namespace

void TouchDispatcher::began(gfx::Point point)
{
    // One touch is tracked at a time: a finger that comes down before the last one was lifted
    // cancels the earlier touch first.
    if (touch_)
        cancelled();
    // The keys take their own touches; an input view in their place is an ordinary window.
    if (Keyboard::shared().isVisible() && !Keyboard::shared().inputView()
        && Keyboard::shared().frame().contains(point))
        return;
    std::shared_ptr<View> hit;
    std::shared_ptr<Window> window;
    auto windows = Application::shared().windows();
    // Later windows are asked first, so where two overlap the later one takes the touch.
    for (size_t i = windows.size(); i-- > 0 && !hit;) {
        Point local = point - windows[i]->frame().origin;
        hit = windows[i]->hitTest(local);
        if (hit)
            window = windows[i];
    }
    if (!hit)
        return;
    double now = base::RunLoop::main().now();
    Touch touch;
    touch.phase = Touch::Phase::Began;
    // In a window whose origin is (0, 100), the screen point (120, 300) is kept as (120, 200).
    touch.location = touch.previousLocation = touch.startLocation = point - window->frame().origin;
    touch.timestamp = touch.previousTimestamp = touch.startTimestamp = now;
    touch.view = hit;
    touch.window = window;
    touch_ = touch;
    view_ = hit;
    viewCancelled_ = false;

    // Recognisers of the view and its ancestors. Taps of an ancestor leave controls alone.
    std::vector<std::shared_ptr<GestureRecognizer>> gathered;
    bool onControl = dynamic_cast<Control*>(hit.get()) != nullptr;
    for (auto v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->enabled)
                continue;
            if (onControl && v != hit && dynamic_cast<TapGestureRecognizer*>(r.get()))
                continue;
            if (!r->receives(touch))
                continue;
            gathered.push_back(r);
        }
    }
    auto previous = arena_;
    // The arena may still hold recognisers that waited past an earlier touch. Those this touch
    // does not concern fail now.
    for (const auto& r : previous) {
        if (std::find(gathered.begin(), gathered.end(), r) == gathered.end())
            r->fail();
    }
    settle();
    for (const auto& r : gathered) {
        // One that is already in the arena is not reset, which would lose what it kept from the
        // earlier touch.
        if (std::find(arena_.begin(), arena_.end(), r) == arena_.end()) {
            r->reset();
            r->inArena = true;
            arena_.push_back(r);
        }
    }
    deliver(Touch::Phase::Began);
}

void TouchDispatcher::update(gfx::Point point, Touch::Phase phase, std::optional<double> at)
{
    auto window = touch_->window.lock();
    touch_->previousLocation = touch_->location;
    touch_->previousTimestamp = touch_->timestamp;
    touch_->location = window ? point - window->frame().origin : point;
    // Time does not run backwards within a touch: an `at` of 5.0 after a previous 5.2 is stored as
    // 5.2.
    touch_->timestamp = std::max(touch_->previousTimestamp, at.value_or(base::RunLoop::main().now()));
    touch_->phase = phase;
    deliver(phase);
}

void TouchDispatcher::moved(gfx::Point point, std::optional<double> at)
{
    if (!touch_)
        return;
    update(point, Touch::Phase::Moved, at);
}

void TouchDispatcher::ended(gfx::Point point, std::optional<double> at)
{
    if (!touch_)
        return;
    update(point, Touch::Phase::Ended, at);
    // Cleared before settle, which does nothing while a touch is tracked.
    touch_.reset();
    view_.reset();
    settle();
}

void TouchDispatcher::cancelled()
{
    if (!touch_)
        return;
    touch_->phase = Touch::Phase::Cancelled;
    deliver(Touch::Phase::Cancelled);
    touch_.reset();
    view_.reset();
    settle();
}

void TouchDispatcher::deliver(Touch::Phase phase)
{
    auto arena = arena_;
    for (const auto& r : arena) {
        if (!touch_)
            return;
        // Asked again for each recogniser, because one earlier in this loop may have recognised
        // and failed this one.
        if (!r->inArena || !active(*r))
            continue;
        switch (phase) {
        case Touch::Phase::Began:
            r->touchesBegan(*touch_);
            break;
        case Touch::Phase::Moved:
        case Touch::Phase::Stationary:
            r->touchesMoved(*touch_);
            break;
        case Touch::Phase::Ended:
            r->touchesEnded(*touch_);
            break;
        case Touch::Phase::Cancelled:
            r->touchesCancelled(*touch_);
            break;
        }
    }
    if (!touch_ || viewCancelled_ || !view_)
        return;
    // Copies, since the view's handler may end the touch and so clear both members while it runs.
    auto view = view_;
    Touch touch = *touch_;
    switch (phase) {
    case Touch::Phase::Began:
        view->touchesBegan(touch);
        break;
    case Touch::Phase::Moved:
    case Touch::Phase::Stationary:
        view->touchesMoved(touch);
        break;
    case Touch::Phase::Ended:
        view->touchesEnded(touch);
        break;
    case Touch::Phase::Cancelled:
        view->touchesCancelled(touch);
        break;
    }
}

// Fails the undecided rivals this recogniser can prevent. Pending ones also fail if they required
// its failure, and rivals already past Possible are left alone.
void TouchDispatcher::recognizerRecognized(GestureRecognizer& recognizer)
{
    auto arena = arena_;
    for (const auto& other : arena) {
        if (other.get() == &recognizer || other->state() != GestureState::Possible)
            continue;
        if (other->isPending()) {
            if (other->requiresFailureOf(recognizer) || recognizer.canPreventOther(*other))
                other->failPending();
        } else if (recognizer.canPreventOther(*other)) {
            other->fail();
        }
    }
    if (recognizer.cancelsTouchesInView && touch_ && view_ && !viewCancelled_) {
        // Set before the view is told, so it hears of the cancellation once and deliver skips it
        // for the rest of the touch.
        viewCancelled_ = true;
        Touch touch = *touch_;
        touch.phase = Touch::Phase::Cancelled;
        auto view = view_;
        view->touchesCancelled(touch);
    }
}

// Completes pending recognisers that waited for this failure. One that waits on two others
// completes when neither is Possible any more, so the caller must have left Possible before it
// reports.
void TouchDispatcher::recognizerFailed(GestureRecognizer& recognizer)
{
    auto arena = arena_;
    for (const auto& other : arena) {
        if (!other->isPending() || !other->requiresFailureOf(recognizer))
            continue;
        bool stillWaiting = false;
        for (const auto& r : arena_) {
            if (r.get() != other.get() && other->requiresFailureOf(*r)
                && r->state() == GestureState::Possible)
                stillWaiting = true;
        }
        if (!stillWaiting)
            other->completePending();
    }
}

void TouchDispatcher::settle()
{
    // Failing or resetting a recogniser can lead back here; settling_ turns that nested call away.
    if (touch_ || settling_)
        return;
    settling_ = true;
    bool changed = true;
    // One failure can end another recogniser's wait, so passes repeat until one fails nothing.
    while (changed) {
        changed = false;
        auto arena = arena_;
        for (const auto& r : arena) {
            if (r->state() == GestureState::Possible && !r->isWaiting()) {
                r->fail();
                changed = true;
            }
        }
    }
    auto arena = arena_;
    arena_.clear();
    for (const auto& r : arena) {
        if (r->isWaiting()) {
            arena_.push_back(r);
            continue;
        }
        r->inArena = false;
        r->reset();
    }
    settling_ = false;
}

// Drops the touch and the arena at once. Neither the view nor the recognisers get a cancelled
// touch, unlike in cancelled.
void TouchDispatcher::reset()
{
    touch_.reset();
    view_.reset();
    for (const auto& r : arena_) {
        r->inArena = false;
        r->reset();
    }
    arena_.clear();
}

} // namespace ui
