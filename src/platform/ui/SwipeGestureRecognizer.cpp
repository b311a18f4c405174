/*
 * Compares a touch with its starting point and ends the gesture as soon as the distance and
 * direction fit, without waiting for the finger to lift. A touch that lifts before it fits makes
 * the gesture fail.
 */
#include "ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

bool SwipeGestureRecognizer::swiped(const Touch& touch) const
{
    double dx = touch.location.x - touch.startLocation.x;
    double dy = touch.location.y - touch.startLocation.y;
    // The main axis must cover at least twice the other: 60 across with 30 down counts as
    // horizontal, 60 with 31 does not.
    bool horizontal = std::fabs(dx) >= 2 * std::fabs(dy);
    bool vertical = std::fabs(dy) >= 2 * std::fabs(dx);
    return (horizontal && dx >= kMinimumDistance && (direction & SwipeRight))
        || (horizontal && dx <= -kMinimumDistance && (direction & SwipeLeft))
        || (vertical && dy >= kMinimumDistance && (direction & SwipeDown))
        || (vertical && dy <= -kMinimumDistance && (direction & SwipeUp));
}

void SwipeGestureRecognizer::touchesMoved(const Touch& touch)
{
    GestureRecognizer::touchesMoved(touch);
    if (state() == GestureState::Possible && swiped(touch))
        setState(GestureState::Ended);
}

void SwipeGestureRecognizer::touchesEnded(const Touch& touch)
{
    GestureRecognizer::touchesEnded(touch);
    if (state() == GestureState::Possible)
        setState(swiped(touch) ? GestureState::Ended : GestureState::Failed);
}

} // namespace ui
