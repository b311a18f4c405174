#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

// Begins once the finger has moved far enough; reports the translation since the touch began and the
// velocity of the last movement (points per second of the main loop's clock).
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kHysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    gfx::Point translationInView(const View* view) const;
    void setTranslation(gfx::Point translation, const View* view);
    gfx::Point velocityInView(const View* view) const;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

protected:
    // Whether the pan may begin where the touch started (screen-edge pans look at the edge).
    virtual bool acceptsStart(const Touch&) const { return true; }

private:
    gfx::Point start_;
    gfx::Point velocity_;
};

} // namespace ui
