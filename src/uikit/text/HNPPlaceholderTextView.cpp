/*
 * Paints a hint over an empty text view. Anything that could change the hint's look or need, such
 * as new text, font, colour or layout, only asks for a redraw, and drawRect then decides from the
 * current text whether to paint it. Typing reaches the view through the text-change notification.
 */
#include "uikit/text/HNPPlaceholderTextView.h"

HNPPlaceholderTextView::HNPPlaceholderTextView(ui::Rect frame)
    : ui::TextView(frame)
{
    ui::TextView::setFont(gfx::Font::systemFont(15));
    observer_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextView::kTextDidChange, [this](const base::Notification& note) {
            // Only our own changes; the token ends with the view, so `this` is alive here.
            const auto* sender = std::any_cast<ui::TextView*>(&note.object);
            if (sender && *sender == this)
                textDidChange();
        });
}

void HNPPlaceholderTextView::setPlaceholder(const std::string& placeholder)
{
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void HNPPlaceholderTextView::setPlaceholderColor(const ui::Color& color)
{
    placeholderColor_ = color;
    setNeedsDisplay();
}

void HNPPlaceholderTextView::setFont(const gfx::Font& font)
{
    ui::TextView::setFont(font);
    setNeedsDisplay();
}

void HNPPlaceholderTextView::setText(std::string text)
{
    ui::TextView::setText(std::move(text));
    setNeedsDisplay();
}

void HNPPlaceholderTextView::textDidChange()
{
    setNeedsDisplay();
}

void HNPPlaceholderTextView::layoutSubviews()
{
    // A new size changes the width the hint is drawn in, so it is painted again after each layout.
    ui::TextView::layoutSubviews();
    setNeedsDisplay();
}

void HNPPlaceholderTextView::drawRect(gfx::Painter& painter, const ui::Rect& rect)
{
    ui::TextView::drawRect(painter, rect);
    if (!text().empty() || placeholder_.empty())
        return;
    painter.setFillColor(placeholderColor_);
    // The hint starts 5 in and 8 down, and is 10 narrower than the rectangle: at a width of 300 it
    // gets 290, leaving 5 on each side.
    painter.drawText(placeholder_, {5, 8, rect.width() - 10, rect.height()}, font());
}
