/*
 * Counts taps until the required number is reached. Each lift either ends the gesture or starts a
 * timer for the next tap; a finger that moves too far, a tap too far from the first, or a timer
 * that runs out fails it.
 */
#include "ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

void TapGestureRecognizer::touchesBegan(const Touch& touch)
{
    GestureRecognizer::touchesBegan(touch);
    if (state() != GestureState::Possible)
        return;
    timer_.invalidate();
    // Later taps are measured from the first, with 4 * 10 = 40 points allowed, since a finger
    // lands less exactly than it rests.
    if (taps_ == 0)
        start_ = touch.location;
    else if (std::hypot(touch.location.x - start_.x, touch.location.y - start_.y) > 4 * kAllowableMovement)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const Touch& touch)
{
    GestureRecognizer::touchesMoved(touch);
    if (state() == GestureState::Possible
        && std::hypot(touch.location.x - touch.startLocation.x, touch.location.y - touch.startLocation.y)
            > kAllowableMovement)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const Touch& touch)
{
    GestureRecognizer::touchesEnded(touch);
    if (state() != GestureState::Possible || isPending())
        return;
    if (++taps_ >= numberOfTapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The weak reference is checked before this is used, as the recognizer may be gone when the
    // timer fires.
    timer_ = base::RunLoop::main().schedule(kTapInterval, false, [this, weak] {
        if (auto self = weak.lock(); self && state() == GestureState::Possible)
            setState(GestureState::Failed);
    });
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    taps_ = 0;
    timer_.invalidate();
}

bool TapGestureRecognizer::waitingForMore() const
{
    return taps_ > 0 && state() == GestureState::Possible && timer_.isValid();
}

} // namespace ui
