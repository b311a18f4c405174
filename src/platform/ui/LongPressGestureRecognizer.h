#pragma once

#include "base/RunLoop.h"
#include "ui/GestureRecognizer.h"

namespace ui {

// Begins once the finger has stayed down, within a small movement, for the minimum duration (timed
// on the main loop's clock); changes while it moves and ends when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void reset() override;

private:
    base::Timer timer_;
};

} // namespace ui
