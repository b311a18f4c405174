#pragma once

#include "gfx/Color.h"
#include "ui/View.h"

// The ring of the recorder panel's play face: an arc from the top, clockwise, over `value` of the
// circle. The stroke is centred on the bounds' edge, so inside a round clip only its inner half shows.
class PlayProgressBar : public ui::View {
public:
    explicit PlayProgressBar(ui::Rect frame);

    double lineWidth = 0;
    gfx::Color strokeColor = gfx::Color::black();

    double value() const { return value_; }
    // 0 (empty) to 1 (full); redraws.
    void setValue(double value);

    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;

private:
    double value_ = 0;
};
