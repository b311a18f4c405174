#pragma once

#include "ui/Button.h"
#include "ui/Label.h"

#include <memory>

// One button of the root tab bar: a 20-point icon over a 12-point title, the title in the theme
// colour while selected, and a badge dot that other screens show or hide.
class HNPTabBarButton : public ui::Button {
public:
    HNPTabBarButton();

    // The badge dot; hidden until a screen shows it.
    std::shared_ptr<ui::Label> redLabel;

    // The pressed look is never shown.
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
};
