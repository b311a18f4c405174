/*
 * Sets up a small orange badge with white text; only the origin of the given frame counts, as the
 * size is fixed at 28 by 14.
 */
#include "uikit/TRMRoleLabel.h"

TRMRoleLabel::TRMRoleLabel(ui::Rect frame)
    : ui::Label({frame.origin.x, frame.origin.y, 28, 14})
{
    setNumberOfLines(1);
    setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    setTextAlignment(gfx::TextAlignment::Center);
    setTextColor(ui::Color::white(1));
    setFont(gfx::Font::systemFont(10));
    setCornerRadius(1.5);
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::rgb(243, 152, 0));
    // Shown as it stands, not looked up.
    setText("楼主");
}
