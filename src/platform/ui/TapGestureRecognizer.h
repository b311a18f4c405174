#pragma once

#include "base/RunLoop.h"
#include "ui/GestureRecognizer.h"

namespace ui {

// Recognised when the finger lifts for the last of the required taps, each near the first and the
// next one within a short interval.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kAllowableMovement = 10;
    static constexpr double kTapInterval = 0.35;

    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void reset() override;

protected:
    bool waitingForMore() const override;

private:
    int taps_ = 0;
    gfx::Point start_;
    base::Timer timer_;
};

} // namespace ui
