/*
 * Adds a small red dot to a title button. The dot starts hidden and is held weakly, as the subview
 * list owns it; each layout pass places it again.
 */
#include "uikit/controls/HNPTitleButton.h"

#include "core/app/KRAppSetting.h"
#include "ui/Screen.h"

HNPTitleButton::HNPTitleButton(ui::Rect frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
    setTitleColor(ui::Color::rgb(50, 50, 50));
    setTitleColor(
        KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0)), ui::StateSelected);
    titleLabel()->setFont(gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 18 : 17));
    auto dot = std::make_shared<ui::View>();
    dot->setBackgroundColor(ui::Color::rgb(255, 51, 0));
    dot->setHidden(true);
    addSubview(dot);
    redView_ = dot;
}

void HNPTitleButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    if (auto dot = redView_.lock()) {
        // The left edge sits at 71% of the width, so a 100-point button has its dot from x 71 to
        // 79.
        dot->setFrame({0.71 * bounds().size.width, 3, 8, 8});
        dot->setCornerRadius(4);
        bringSubviewToFront(dot);
    }
}
