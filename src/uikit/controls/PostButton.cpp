/*
 * Places icon and caption at fixed rectangles computed from the sizes given at construction. The
 * content rectangle passed in is ignored, so those sizes must be chosen to match the frame.
 */
#include "uikit/controls/PostButton.h"

PostButton::PostButton(ui::Rect frame, double width, double height, double imageWidth)
    : ui::Button(ui::ButtonType::Custom, frame)
    , bwidth(width)
    , bheight(height)
    , imageWidth(imageWidth)
{
    titleLabel()->setFont(gfx::Font::systemFont(kTitleFontSize));
    setTitleColor(ui::Color::rgb(102, 102, 102));
}

ui::Rect PostButton::titleRectForContentRect(const ui::Rect&) const
{
    // With a width of 144 and an icon of 32, the caption starts at 36 and gets 108 points.
    return {imageWidth + 4, 0, bwidth - imageWidth - 4, bheight};
}

ui::Rect PostButton::imageRectForContentRect(const ui::Rect&) const
{
    return {2, 2, imageWidth, imageWidth};
}

void PostButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    const ui::Rect content = bounds().inset(contentEdgeInsets());
    imageView()->setFrame(imageRectForContentRect(content));
    titleLabel()->setFrame(titleRectForContentRect(content));
}
