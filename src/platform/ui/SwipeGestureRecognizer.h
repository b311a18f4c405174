#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

// Recognised when the finger travels far enough, mostly along one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumDistance = 50;

    using GestureRecognizer::GestureRecognizer;
    unsigned direction = SwipeRight;

    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

private:
    bool swiped(const Touch& touch) const;
};

} // namespace ui
