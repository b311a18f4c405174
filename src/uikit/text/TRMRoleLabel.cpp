#include "uikit/text/TRMRoleLabel.h"

#include "uikit/controls/BadgeStyle.h"

TRMRoleLabel::TRMRoleLabel(ui::Rect frame)
    : ui::Label({frame.origin.x, frame.origin.y, 28, 14})
{
    uikit::styleBadge(*this);
    setBackgroundColor(ui::Color::rgb(243, 152, 0));
    // Shown as it stands, not looked up.
    setText("楼主");
}
