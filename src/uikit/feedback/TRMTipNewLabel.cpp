/*
 * A count badge that stays hidden until setNum gets at least 1; the constructor ignores the frame
 * it is given, so the badge has to be placed afterwards.
 */
#include "uikit/feedback/TRMTipNewLabel.h"

#include <string>

TRMTipNewLabel::TRMTipNewLabel(ui::Rect)
    : ui::Label({0, 0, 15, 15})
{
    setBackgroundColor(ui::Color::rgb(255, 51, 0));
    setCornerRadius(7.5);
    setClipsToBounds(true);
    setFont(gfx::Font::systemFont(12));
    setTextAlignment(gfx::TextAlignment::Center);
    setTextColor(ui::Color::white(1));
    setHidden(true);
}

void TRMTipNewLabel::setNum(int32_t num)
{
    num_ = num;
    const auto f = frame();
    double width = 15;
    if (num < 1) {
        setHidden(true);
        setText("");
    } else {
        setHidden(false);
        setText(num >= 100 ? "..." : std::to_string(num));
        if (num >= 10)
            width = 20;
    }
    // The origin is kept, so a growing badge extends to the right.
    setFrame({f.origin.x, f.origin.y, width, 15});
    setCornerRadius(7.5);
}
