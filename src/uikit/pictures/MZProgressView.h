#pragma once

#include "base/RunLoop.h"
#include "ui/View.h"

// A flat progress bar with square corners: the filled part on the left, the rest in the empty colour.
class MZProgressView : public ui::View {
public:
    static constexpr double kFadeDuration = 0.35;

    explicit MZProgressView(ui::Rect frame = {});

    float progress() const { return progress_; }
    // Clamped into 0…1; reaching exactly 1 fades the bar out when automaticHidden is set.
    void setProgress(float progress);
    // Moves only forward.
    // kept-uncalled: the bar's setter for page loads; the picture page sets its download's progress
    void setWebViewProgress(float progress);
    float webViewProgress() const { return webViewProgress_; }
    // Fades out, then stands again at 0 and opaque.
    void hiddenAnimated();

    ui::Color innerColor = ui::Color::white(0.83);
    ui::Color emptyColor = ui::Color::clear();
    bool automaticHidden = false;

    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;

private:
    float progress_ = 0;
    float webViewProgress_ = 0;
    base::Timer fade_;
};
