/*
 * Sets up a left-aligned, dark grey label in expFont().
 */
#include "uikit/text/TRMExpLabel.h"

TRMExpLabel::TRMExpLabel(ui::Rect frame)
    : ui::Label(frame)
{
    setFont(expFont());
    setTextAlignment(gfx::TextAlignment::Left);
    setTextColor(ui::Color::rgb(35, 35, 35));
}
