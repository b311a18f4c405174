#include "uikit/text/TRMRoleLabel.h"

#include "base/Localized.h"
#include "uikit/controls/BadgeStyle.h"

TRMRoleLabel::TRMRoleLabel(ui::Rect frame)
    : ui::Label({frame.origin.x, frame.origin.y, 28, 14})
{
    uikit::styleBadge(*this);
    setBackgroundColor(ui::Color::rgb(243, 152, 0));
    // The mark reads the same in every language: shown as it stands, not looked up.
    setText(wire("楼主"));
}
