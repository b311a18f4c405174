/*
 * After the base layout, gives every button one frame at x -100.
 */
#include "shell/HNPTempTabBar.h"

void HNPTempTabBar::layoutSubviews()
{
    ui::TabBar::layoutSubviews();
    const ui::Rect b = bounds();
    for (const auto& button : buttons())
        button->setFrame({-100, 0, b.width() / 4, b.height()});
}
