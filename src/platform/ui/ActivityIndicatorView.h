#pragma once

#include "base/RunLoop.h"
#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A spinning wheel of twelve spokes. It turns on the main loop's clock while animating in a window and,
// unless told otherwise, is hidden while stopped.
class ActivityIndicatorView : public View {
public:
    static constexpr int kSpokes = 12;

    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(ActivityIndicatorViewStyle style);
    Color color;
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    // Started and not stopped, in a window or not.
    bool isAnimating() const { return animating_; }
    // The spoke drawn brightest; moves one spoke per tick while animating.
    int phase() const { return phase_; }

    Size sizeThatFits(Size size) const override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;
    void didMoveToWindow() override;

private:
    void turnWhileInWindow();

    ActivityIndicatorViewStyle style_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    int phase_ = 0;
    base::Timer timer_;
};

} // namespace ui
