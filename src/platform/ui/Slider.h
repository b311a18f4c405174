#pragma once

#include "ui/Control.h"

namespace ui {

// A value between a minimum and a maximum, set by dragging the thumb along the track. While the thumb
// moves, ValueChanged is sent on every move when continuous, else once when the finger lifts. Values
// set from code are clamped and send nothing. Subclasses may place the track elsewhere.
class Slider : public Control {
public:
    static constexpr double kThumbSize = 28;
    static constexpr double kTrackHeight = 2;

    explicit Slider(Rect frame = {});

    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    bool continuous = true;
    Color minimumTrackTintColor = Color::rgb(0, 122, 255);
    Color maximumTrackTintColor = Color::rgb(183, 183, 183);
    Color thumbTintColor = Color::white(1);

    virtual Rect trackRectForBounds(const Rect& bounds) const;
    virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const;

    Size sizeThatFits(Size size) const override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;

private:
    // The value whose thumb centre sits at `x`.
    double valueAt(double x) const;
    void drag(const Touch& touch);

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool dragging_ = false;
    // From the finger to the thumb's centre when the drag began, so the thumb does not jump.
    double grabOffset_ = 0;
    bool movedSinceEvent_ = false;
};

} // namespace ui
