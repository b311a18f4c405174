/*
 * Reads the theme colour once, while building the button; clipping keeps the fill and the button's
 * content inside the rounded corners.
 */
#include "uikit/controls/ThemedButton.h"

#include "uikit/support/Tint.h"

std::shared_ptr<ui::Button> themedButton(ui::Rect frame, const std::string& title, double cornerRadius)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::rgb(255, 255, 255));
    button->setBackgroundColor(Tint::themeColorOrDefault());
    button->setCornerRadius(cornerRadius);
    button->setClipsToBounds(true);
    return button;
}
