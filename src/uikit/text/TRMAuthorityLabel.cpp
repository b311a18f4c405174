/*
 * Draws a fixed-size badge whose text and background follow an authority code. The constructor
 * applies the shared badge style and sets no text, so the badge has no wording until setAuthority
 * picks it.
 */
#include "uikit/text/TRMAuthorityLabel.h"

#include "base/Localized.h"
#include "uikit/controls/BadgeStyle.h"

// Only the origin of `frame` is used; the size is 62 by 14 whatever the caller passes.
TRMAuthorityLabel::TRMAuthorityLabel(ui::Rect frame)
    : ui::Label({frame.origin.x, frame.origin.y, 62, 14})
{
    uikit::styleBadge(*this);
    accessibilityIdentifier = "authority-badge";
}

void TRMAuthorityLabel::setAuthority(int32_t authority)
{
    // Stored before the switch, so authority() returns even a code that has no case below.
    authority_ = authority;
    // The badges read the same in every language: shown as they stand, not looked up.
    switch (authority) {
    case -1:
        setBackgroundColor(ui::Color::clear());
        setText("");
        break;
    case 0:
        setBackgroundColor(ui::Color::rgb(34, 172, 56));
        setText(wire("频道创建者"));
        break;
    case 1:
        setBackgroundColor(ui::Color::rgb(247, 5, 5));
        setText(wire("超级管理员"));
        break;
    case 2:
        setBackgroundColor(ui::Color::rgb(143, 195, 31));
        setText(wire("频道管理员"));
        break;
    default:
        break;
    }
}
