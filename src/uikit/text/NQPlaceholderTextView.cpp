/*
 * Shows a hint label inside a text view while the view has no text. Edits reach textDidChange
 * through the text-change notification, and setText calls it directly. The view tree owns the
 * label and this class keeps a weak pointer, so access goes through placeholderLabel(), which
 * builds a new one from the stored hint, colour and font if the old one is gone. Layout then sizes
 * it.
 */
#include "uikit/text/NQPlaceholderTextView.h"

NQPlaceholderTextView::NQPlaceholderTextView(ui::Rect frame)
    : ui::TextView(frame)
{
    alwaysBounceVertical = true;
    setFont(gfx::Font::systemFont(15));
    setPlaceholderColor(ui::Color::white(0.5));
    observer_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextView::kTextDidChange, [this](const base::Notification& note) {
            // Only our own changes; the token ends with the view, so `this` is alive here.
            const auto* sender = std::any_cast<ui::TextView*>(&note.object);
            if (sender && *sender == this)
                textDidChange();
        });
}

std::shared_ptr<ui::Label> NQPlaceholderTextView::placeholderLabel()
{
    if (auto label = placeholderLabel_.lock())
        return label;
    // The origin is the hint's inset; width and height stay zero until layoutSubviews measures the
    // text.
    auto label = std::make_shared<ui::Label>(ui::Rect{4, 7, 0, 0});
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setFont(font());
    label->setTextColor(placeholderColor_);
    label->setText(placeholder_);
    // A label created late must match the present text, as no change notification may follow.
    label->setHidden(!text().empty());
    addSubview(label);
    placeholderLabel_ = label;
    return label;
}

void NQPlaceholderTextView::setPlaceholder(const std::string& placeholder)
{
    // Stored before the label is fetched, so a label created by that call already carries the new
    // hint.
    placeholder_ = placeholder;
    placeholderLabel()->setText(placeholder);
    setNeedsLayout();
}

void NQPlaceholderTextView::setPlaceholderColor(const ui::Color& color)
{
    placeholderColor_ = color;
    placeholderLabel()->setTextColor(color);
}

void NQPlaceholderTextView::setFont(const gfx::Font& font)
{
    ui::TextView::setFont(font);
    placeholderLabel()->setFont(font);
    setNeedsLayout();
}

void NQPlaceholderTextView::setText(std::string text)
{
    ui::TextView::setText(std::move(text));
    textDidChange();
}

void NQPlaceholderTextView::textDidChange()
{
    placeholderLabel()->setHidden(!text().empty());
}

void NQPlaceholderTextView::layoutSubviews()
{
    ui::TextView::layoutSubviews();
    auto label = placeholderLabel();
    auto f = label->frame();
    // The left inset is repeated on the right: bounds 200 wide with the label at x 4 give 192.
    f.size.width = bounds().size.width - 2 * f.origin.x;
    label->setFrame(f);
    const gfx::Size fit = label->sizeThatFits({f.size.width, 0});
    label->setFrame({f.origin.x, f.origin.y, f.size.width, fit.height});
}
