/*
 * Declares a view whose look comes from one fraction and two colours, with a fixed preferred
 * height.
 */
#pragma once

#include "ui/View.h"

namespace ui {

// Bar differs from Default only in starting with a clear track.
enum class ProgressViewStyle { Default, Bar };

// A thin bar filled from the left by the progress, 0…1.
class ProgressView : public View {
public:
    static constexpr double kHeight = 2;

    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default, Rect frame = {});

    ProgressViewStyle style() const { return style_; }
    double progress() const { return progress_; }
    // Clamped to 0…1.
    void setProgress(double progress, bool animated = false);
    Color progressTintColor = Color::rgb(0, 122, 255);
    // The constructor clears this for the Bar style; a colour assigned later applies to either
    // style.
    Color trackTintColor = Color::rgb(183, 183, 183);

    Size sizeThatFits(Size size) const override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;

private:
    ProgressViewStyle style_;
    double progress_ = 0;
};

} // namespace ui
