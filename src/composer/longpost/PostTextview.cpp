/*
 * Sets the placeholder's colour and resizes the caret at its usual origin: 2.5 wide, and 25 tall
 * for a line height of 20.
 */
#include "composer/longpost/PostTextview.h"

PostTextview::PostTextview(ui::Rect frame)
    : HNPPlaceholderTextView(frame)
{
    setPlaceholderColor(ui::Color::white(0.7, 0.8));
}

ui::Rect PostTextview::caretRectForPosition(size_t index) const
{
    ui::Rect caret = HNPPlaceholderTextView::caretRectForPosition(index);
    caret.size = {2.5, font().lineHeight() + 5};
    return caret;
}
