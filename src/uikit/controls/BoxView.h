#pragma once

#include "base/RunLoop.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>

// The scanner's overlay: darkens everything outside a square window, marks the window's corners,
// sweeps a scanning picture down through it again and again and says what to do. Make it with make().
class BoxView : public ui::View {
public:
    static constexpr double kSweepDuration = 1.25;
    static constexpr double kFadeDuration = 0.35;

    static std::shared_ptr<BoxView> make(ui::Rect frame);
    explicit BoxView(ui::Rect frame);

    const std::shared_ptr<ui::View>& rimView() const { return rimView_; }
    const std::shared_ptr<ui::ImageView>& sweepView() const { return sweepView_; }
    const std::shared_ptr<ui::Label>& hintLabel() const { return hint_; }
    // Sweep cycles started so far.
    int sweepCycles() const { return cycles_; }

    // One cycle of the sweep; its end starts the next while the overlay lives.
    void scanAnimate(const std::shared_ptr<ui::ImageView>& sweep);

    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;

private:
    void build();

    std::shared_ptr<ui::View> rimView_;
    std::shared_ptr<ui::ImageView> sweepView_;
    std::shared_ptr<ui::Label> hint_;
    base::Timer phase_;
    int cycles_ = 0;
};
