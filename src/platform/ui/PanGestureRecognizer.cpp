/*
 * Follows a touch from Possible to Began once it has moved kHysteresis, then through Changed to
 * Ended. Translation is not stored but derived from start_ and the current location, both in the
 * coordinates that a null view stands for.
 */
#include "ui/PanGestureRecognizer.h"

#include "ui/View.h"

#include <cmath>

namespace ui {

gfx::Point PanGestureRecognizer::translationInView(const View* view) const
{
    gfx::Point t = location_ - start_;
    if (!view)
        return t;
    // Only the view's scale and rotation matter for a distance.
    gfx::Point a = view->convertPointFrom({0, 0}, nullptr);
    gfx::Point b = view->convertPointFrom(t, nullptr);
    // Subtracting the converted origin cancels the view's offset: in an unscaled view at (50, 20),
    // (30, 0) becomes (20, -20) - (-50, -20) = (30, 0).
    return b - a;
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view)
{
    gfx::Point t = translation;
    if (view) {
        gfx::Point a = view->convertPointTo({0, 0}, nullptr);
        gfx::Point b = view->convertPointTo(translation, nullptr);
        t = b - a;
    }
    // Moving the start makes the current translation equal the requested one, and later movement
    // adds to it.
    start_ = location_ - t;
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const
{
    if (!view)
        return velocity_;
    gfx::Point a = view->convertPointFrom({0, 0}, nullptr);
    gfx::Point b = view->convertPointFrom(velocity_, nullptr);
    return b - a;
}

void PanGestureRecognizer::touchesBegan(const Touch& touch)
{
    GestureRecognizer::touchesBegan(touch);
    // Once the gesture has left Possible, another touch must not move start_, or the translation
    // would jump.
    if (state() != GestureState::Possible)
        return;
    start_ = touch.location;
    velocity_ = {};
    if (!acceptsStart(touch))
        setState(GestureState::Failed);
}

void PanGestureRecognizer::touchesMoved(const Touch& touch)
{
    GestureRecognizer::touchesMoved(touch);
    double dt = touch.timestamp - touch.previousTimestamp;
    gfx::Point delta = touch.location - touch.previousLocation;
    // 5 points in 0.01 s give 500 per second; without elapsed time the velocity is zero instead of
    // a division by zero.
    velocity_ = dt > 0 ? gfx::Point{delta.x / dt, delta.y / dt} : gfx::Point{};
    if (state() == GestureState::Possible) {
        gfx::Point t = touch.location - start_;
        // The distance is measured in a straight line, so a move of (6, 8) is just enough.
        if (std::hypot(t.x, t.y) >= kHysteresis)
            setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touch& touch)
{
    GestureRecognizer::touchesEnded(touch);
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

} // namespace ui
