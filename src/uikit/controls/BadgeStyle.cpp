#include "uikit/controls/BadgeStyle.h"

namespace uikit {

void styleBadge(ui::Label& label)
{
    label.setFont(gfx::Font::systemFont(10));
    label.setTextAlignment(gfx::TextAlignment::Center);
    label.setTextColor(ui::Color::white(1));
    label.setCornerRadius(1.5);
    label.setClipsToBounds(true);
}

} // namespace uikit
