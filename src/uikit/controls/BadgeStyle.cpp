#include "uikit/controls/BadgeStyle.h"

#include "uikit/text/LabelSize.h"

#include "gfx/Font.h"

#include <algorithm>
#include <cmath>

namespace {

// The badges' design size, and the room beside and around their letters.
constexpr double kBadgeWidth = 22, kBadgeHeight = 12;
constexpr double kBadgeMargin = 2, kBadgeInkMargin = 1;
// How far the background picture's edges reach in.
constexpr double kBadgeEdge = 3;

} // namespace

namespace uikit {

void styleBadge(ui::Label& label)
{
    label.setFont(gfx::Font::systemFont(10));
    label.setTextAlignment(gfx::TextAlignment::Center);
    label.setTextColor(ui::Color::white(1));
    label.setCornerRadius(1.5);
    label.setClipsToBounds(true);
}

std::shared_ptr<ui::Button> makeBadge(
    const std::string& caption, double size, const ui::Color& colour, const std::string& background)
{
    auto badge = ui::Button::make();
    badge->titleLabel()->setFont(gfx::Font::systemFont(size));
    badge->setTitle(caption);
    badge->setTitleColor(colour);
    if (auto picture = gfx::Image::named(background))
        badge->setBackgroundImage(picture->stretchable({kBadgeEdge, kBadgeEdge, kBadgeEdge, kBadgeEdge}));
    return badge;
}

ui::Rect placeBadge(ui::Button& badge, double x, double midY)
{
    badge.setTitleEdgeInsets({});
    const double width = LabelSize::buttonWidth(badge, kBadgeWidth, kBadgeMargin);
    badge.setFrame({x, midY - kBadgeHeight / 2, width, kBadgeHeight});
    badge.layoutIfNeeded();
    const auto caption = badge.titleLabel();
    const auto drawn = caption->drawnText();
    if (!drawn)
        return badge.frame();
    // Where the letters fall from the badge's middle: a script whose line keeps deep room below them
    // (Tibetan) sets them high.
    const ui::Rect ink = drawn->ink.offsetBy(caption->frame().x(), caption->frame().y());
    const double height = std::max(kBadgeHeight, std::ceil(ink.height() + 2 * kBadgeInkMargin));
    const double offset = ink.midY() - kBadgeHeight / 2;
    badge.setFrame({x, midY - height / 2, width, height});
    if (std::abs(offset) > 0.5)
        badge.setTitleEdgeInsets({-2 * offset, 0, 0, 0});
    return badge.frame();
}

} // namespace uikit
