/*
 * Lays out one tab button by hand, replacing the platform button's own placing of icon and title.
 * The constructor sets what stays fixed, such as fonts, colours and the hidden badge dot, while
 * layoutSubviews() derives every frame from the current width.
 */
#include "shell/HNPTabBarButton.h"

#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDotSize = 8;
constexpr double kIconSize = 20;
constexpr double kIconTop = 7.00014;
constexpr double kTitleTop = 33;
constexpr double kTitleWidth = 40;
constexpr double kTitleHeight = 14;
constexpr double kTitleMargin = 2;

} // namespace

HNPTabBarButton::HNPTabBarButton()
    : ui::Button(ui::ButtonType::Custom)
    , redLabel(std::make_shared<ui::Label>(ui::Rect{0, 3, kDotSize, kDotSize}))
{
    redLabel->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    // Half the side as radius, together with the clipping, makes the square label a round dot.
    redLabel->setCornerRadius(kDotSize / 2);
    redLabel->setClipsToBounds(true);
    redLabel->setHidden(true);
    addSubview(redLabel);

    imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto title = titleLabel();
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::systemFont(12));
    title->setBackgroundColor(ui::Color::clear());
    title->adjustsFontSizeToFitWidth = true;
    title->minimumScaleFactor = 0.75;
    setTitleColor(ui::Color::rgb(146, 146, 146));
    setTitleColor(Tint::themeColorOrDefault(), ui::StateSelected);
    adjustsImageWhenHighlighted = false;
}

// Deliberately empty: the base class is not called, so a press never reaches its highlighted
// state.
void HNPTabBarButton::setHighlighted(bool)
{
}

void HNPTabBarButton::layoutSubviews()
{
    // The base class places icon and title itself, so it has to run before the frames below are
    // set.
    ui::Button::layoutSubviews();
    // The button is one tab wide, so everything centres on half its width.
    const double w = bounds().width();
    imageView()->setFrame({w / 2 - kIconSize / 2, kIconTop, kIconSize, kIconSize});
    // A title wider than its 40 points takes the tab's width; one wider still shrinks.
    const double natural = std::ceil(titleLabel()->sizeThatFits({0, 0}).width);
    // In a tab 64 points wide the limit is 60: a natural width of 30 gives 40, 52 stays 52, and 80
    // gives 60, where the font may shrink to 0.75 of its size.
    const double titleWidth = std::max(kTitleWidth, std::min(natural, w - 2 * kTitleMargin));
    titleLabel()->setFrame({w / 2 - titleWidth / 2, kTitleTop, titleWidth, kTitleHeight});
    LabelSize::growToShowLetters(*titleLabel());
    // At 64 points the dot starts at x = 40 and the icon ends at 42, so it overlaps the icon's
    // upper right and must be in front.
    redLabel->setFrame({0.625 * w, 3, kDotSize, kDotSize});
    bringSubviewToFront(redLabel);
}
