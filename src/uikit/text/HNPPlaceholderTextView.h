/*
 * Declares a text view that paints a hint while empty. There is no flag for whether the hint
 * shows: the setters request a redraw, and the drawing code checks the text afresh.
 */
#pragma once

#include "base/NotificationCenter.h"
#include "ui/TextView.h"

#include <string>

// A text view that draws its grey hint itself while it has no text.
class HNPPlaceholderTextView : public ui::TextView {
public:
    explicit HNPPlaceholderTextView(ui::Rect frame = {});

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const ui::Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const ui::Color& color);

    void setFont(const gfx::Font& font);
    void setText(std::string text);
    void textDidChange();
    void layoutSubviews() override;
    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;

private:
    std::string placeholder_;
    ui::Color placeholderColor_ = ui::Color::white(0.5);
    // Holds the subscription whose callback captures this view, so it must not outlive the view.
    base::ObserverToken observer_;
};
