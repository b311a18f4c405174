/*
 * Turns a held touch into a gesture with a one-shot timer on the main loop. The timer moves the
 * state from Possible to Began, unless the finger first drifts too far or lifts, which stops it
 * and fails the gesture. After that, moves report Changed and the lift reports Ended.
 */
#include "ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace ui {

void LongPressGestureRecognizer::touchesBegan(const Touch& touch)
{
    GestureRecognizer::touchesBegan(touch);
    if (state() != GestureState::Possible)
        return;
    // The timer's callback can outlive the recognizer, so it locks this before it reads any
    // member.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = base::RunLoop::main().schedule(minimumPressDuration, false, [this, weak] {
        if (auto self = weak.lock(); self && state() == GestureState::Possible && touching_)
            setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touch& touch)
{
    GestureRecognizer::touchesMoved(touch);
    if (state() == GestureState::Possible) {
        // Straight-line distance from the start: with the default of 10, a move of 6 and 8 gives
        // exactly 10 and passes, 8 and 8 gives about 11.3 and fails. Once begun, distance no
        // longer counts.
        if (std::hypot(touch.location.x - touch.startLocation.x, touch.location.y - touch.startLocation.y)
            > allowableMovement) {
            timer_.invalidate();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touch& touch)
{
    GestureRecognizer::touchesEnded(touch);
    timer_.invalidate();
    if (state() == GestureState::Possible)
        setState(GestureState::Failed);
    else if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const Touch& touch)
{
    timer_.invalidate();
    GestureRecognizer::touchesCancelled(touch);
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    timer_.invalidate();
}

} // namespace ui
