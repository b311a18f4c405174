#pragma once

#include "ui/Button.h"

// An icon left of its caption, at fixed rectangles (the page-action grid of the browser).
class PostButton : public ui::Button {
public:
    static constexpr double kTitleFontSize = 14;

    PostButton(ui::Rect frame, double width, double height, double imageWidth);

    double bwidth = 0;
    double bheight = 0;
    double imageWidth = 0;

    ui::Rect titleRectForContentRect(const ui::Rect& contentRect) const;
    ui::Rect imageRectForContentRect(const ui::Rect& contentRect) const;

    void layoutSubviews() override;
};
