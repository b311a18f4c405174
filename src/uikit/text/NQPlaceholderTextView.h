#pragma once

#include "base/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/TextView.h"

#include <memory>
#include <string>

// A text view whose grey hint lives in a label, hidden while there is text.
class NQPlaceholderTextView : public ui::TextView {
public:
    explicit NQPlaceholderTextView(ui::Rect frame = {});

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const ui::Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const ui::Color& color);
    // Created on first use.
    std::shared_ptr<ui::Label> placeholderLabel();

    void setFont(const gfx::Font& font);
    void setText(std::string text);
    void textDidChange();
    void layoutSubviews() override;

private:
    std::string placeholder_;
    ui::Color placeholderColor_ = ui::Color::white(0.5);
    std::weak_ptr<ui::Label> placeholderLabel_;
    base::ObserverToken observer_;
};
