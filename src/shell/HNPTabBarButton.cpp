#include "shell/HNPTabBarButton.h"

#include "uikit/support/Tint.h"

namespace {

constexpr double kDotSize = 8;
constexpr double kIconSize = 20;
constexpr double kIconTop = 7.00014;
constexpr double kTitleTop = 33;
constexpr double kTitleWidth = 40;
constexpr double kTitleHeight = 14;

} // namespace

HNPTabBarButton::HNPTabBarButton()
    : ui::Button(ui::ButtonType::Custom)
    , redLabel(std::make_shared<ui::Label>(ui::Rect{0, 3, kDotSize, kDotSize}))
{
    redLabel->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    redLabel->setCornerRadius(kDotSize / 2);
    redLabel->setClipsToBounds(true);
    redLabel->setHidden(true);
    addSubview(redLabel);

    imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto title = titleLabel();
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::systemFont(12));
    title->setBackgroundColor(ui::Color::clear());
    setTitleColor(ui::Color::rgb(146, 146, 146));
    setTitleColor(Tint::themeColorOrDefault(), ui::StateSelected);
    adjustsImageWhenHighlighted = false;
}

void HNPTabBarButton::setHighlighted(bool)
{
}

void HNPTabBarButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    // The button is one tab wide, so everything centres on half its width.
    const double w = bounds().width();
    imageView()->setFrame({w / 2 - kIconSize / 2, kIconTop, kIconSize, kIconSize});
    titleLabel()->setFrame({w / 2 - kTitleWidth / 2, kTitleTop, kTitleWidth, kTitleHeight});
    redLabel->setFrame({0.625 * w, 3, kDotSize, kDotSize});
    bringSubviewToFront(redLabel);
}
