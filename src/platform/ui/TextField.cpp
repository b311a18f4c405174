/*
 * Edits a single line of text. Keys, typing and deletion become changes to the buffer, which the
 * delegate may refuse and which are then announced by a control event and a notification. Drawing,
 * the caret and the reported text share the same helpers for the shown string, its font and its
 * line, so they stay in agreement. Being first responder counts as editing, and decides which side
 * views and clear button show.
 */
#include "ui/TextField.h"

#include "base/NotificationCenter.h"
#include "gfx/TextMeasure.h"
#include "ui/Keyboard.h"

#include <algorithm>

namespace ui {

TextField::TextField(Rect frame)
    : Control(frame)
{
}

// A change from code: unlike replace, it asks no delegate and sends neither event nor
// notification.
void TextField::setText(std::string text)
{
    buffer_.setText(std::move(text));
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder)
{
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const gfx::Font& font)
{
    font_ = font;
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    // The old view is detached first, or it would stay in the field beside the new one.
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_)
        addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    if (rightView_)
        rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_)
        addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setSelectedRange(base::Utf16Range range)
{
    buffer_.setSelectedRange(range);
    setNeedsDisplay();
}

bool TextField::shows(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return isEditing();
    case TextFieldViewMode::UnlessEditing:
        return !isEditing();
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

bool TextField::canBecomeFirstResponder() const
{
    if (!isEnabled())
        return false;
    auto d = delegate_.lock();
    // The delegate takes a non-const field although this query is const, hence the cast. A
    // delegate that refuses keeps the field from being focused.
    return !d || d->textFieldShouldBeginEditing(const_cast<TextField&>(*this));
}

bool TextField::canResignFirstResponder() const
{
    auto d = delegate_.lock();
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didBecomeFirstResponder()
{
    // Cleared before the delegate and the targets hear of the start, so they already see the empty
    // text.
    if (clearsOnBeginEditing)
        setText({});
    Keyboard::shared().show(inputView ? inputView->frame().height() : Keyboard::kHeight, inputView);
    if (auto d = delegate_.lock())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
    // Side views may depend on editing, which has just changed, so layoutSubviews must decide
    // again what is hidden.
    setNeedsLayout();
}

void TextField::reloadInputViews()
{
    // While another control has the focus the keyboard isn't this field's to change; the new input
    // view is then picked up when editing begins.
    if (isFirstResponder())
        Keyboard::shared().show(inputView ? inputView->frame().height() : Keyboard::kHeight, inputView);
}

void TextField::didResignFirstResponder()
{
    if (auto d = delegate_.lock())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
    Keyboard::shared().hide();
    setNeedsLayout();
}

// The common path for typed text and deletions: the delegate decides first, and a refusal leaves
// text and caret as they were. The delegate gets the range as given; the buffer clamps it.
void TextField::replace(base::Utf16Range range, const std::string& replacement)
{
    auto d = delegate_.lock();
    if (d && !d->shouldChangeCharactersInRange(*this, range, replacement))
        return;
    buffer_.replace(range, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
    base::NotificationCenter::defaultCenter().post(kTextDidChange, static_cast<TextField*>(this));
}

void TextField::insertText(const std::string& text)
{
    // One line: a line break from a paste ends the text there.
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    // Pasting "ab\ncd" inserts "ab". Text that starts with a break has nothing to insert and is
    // dropped, lest it delete the selection; a truly empty string does go on and delete it.
    if (line.empty() && !text.empty())
        return;
    replace(buffer_.selectedRange(), line);
}

void TextField::deleteBackward()
{
    base::Utf16Range range = buffer_.backwardDeletionRange();
    // At the start of the text there is nothing to remove, so no change is announced.
    if (range.length > 0)
        replace(range, {});
}

void TextField::keyPressed(Key key)
{
    base::Utf16Range selection = buffer_.selectedRange();
    switch (key) {
    case Key::Backspace:
        deleteBackward();
        return;
    case Key::Return: {
        auto d = delegate_.lock();
        // Return doesn't end editing by itself; it sends the event if the delegate agrees, and the
        // focus is left to others.
        if (!d || d->textFieldShouldReturn(*this))
            sendActionsForControlEvents(EditingDidEndOnExit);
        return;
    }
    case Key::Left:
        setSelectedRange({selection.location > 0 ? selection.location - 1 : 0, 0});
        return;
    case Key::Right:
        setSelectedRange(buffer_.caretMovedRight());
        return;
    case Key::Home:
        setSelectedRange({0, 0});
        return;
    case Key::End:
        setSelectedRange({buffer_.length(), 0});
        return;
    default:
        return;
    }
}

std::string TextField::selectedText() const
{
    // Keeps a secure field's text from being handed out through its selection.
    if (secureTextEntry)
        return {};
    return buffer_.selectedText();
}

void TextField::clear()
{
    auto d = delegate_.lock();
    // Clearing has its own question to the delegate; shouldChangeCharactersInRange isn't asked.
    // The announcements are those of an ordinary edit.
    if (d && !d->textFieldShouldClear(*this))
        return;
    buffer_.setText({});
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
    base::NotificationCenter::defaultCenter().post(kTextDidChange, static_cast<TextField*>(this));
}

void TextField::touchesEnded(const Touch& touch)
{
    // Worked out before the base class handles the touch, since the actions that sets off may move
    // or resize the field.
    bool inside = bounds().contains(touch.locationIn(this));
    Control::touchesEnded(touch);
    if (!inside)
        return;
    // The same condition under which drawRect draws the button, so an invisible one can't be hit.
    // Outside it, a tap there just focuses the field.
    if (isEditing() && !text().empty() && shows(clearButtonMode)
        && clearButtonRect().contains(touch.locationIn(this))) {
        clear();
        return;
    }
    becomeFirstResponder();
}

Rect TextField::clearButtonRect() const
{
    Rect b = bounds();
    double right = rightView_ && shows(rightViewMode) ? rightView_->frame().width() : 0;
    // Sits 6 points left of the right view, or of the field's edge when that view isn't shown:
    // with a width of 300 and a right view of 30, its right edge is at 264.
    return {b.maxX() - right - kClearButtonWidth - 6, b.midY() - kClearButtonWidth / 2, kClearButtonWidth,
        kClearButtonWidth};
}

Rect TextField::textRect() const
{
    Rect b = bounds();
    double left = leftView_ && shows(leftViewMode) ? leftView_->frame().width() : 0;
    double right = rightView_ && shows(rightViewMode) ? rightView_->frame().width() : 0;
    // Typed text must not run under the clear button, so its width and a gap are taken off while
    // it shows.
    if (isEditing() && !text().empty() && shows(clearButtonMode))
        right += kClearButtonWidth + 8;
    double pad = borderStyle == TextBorderStyle::None ? 0 : 7;
    // With a width of 300, a left view of 30 and a border, the text starts at 37 and is 300 - 30 -
    // 14 = 256 wide. In a very narrow field the width stops at zero.
    return {left + pad, 0, std::max(0.0, b.width() - left - right - 2 * pad), b.height()};
}

void TextField::layoutSubviews()
{
    Rect b = bounds();
    if (leftView_) {
        // Hidden rather than removed, so the view is still there when the mode lets it show again.
        leftView_->setHidden(!shows(leftViewMode));
        Rect f = leftView_->frame();
        leftView_->setFrame({0, (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    if (rightView_) {
        rightView_->setHidden(!shows(rightViewMode));
        Rect f = rightView_->frame();
        rightView_->setFrame({b.width() - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()});
    }
}

Size TextField::sizeThatFits(Size) const
{
    // The proposed size is ignored: the width stays as it is, and only the height follows the
    // text.
    return {bounds().width(), std::ceil(lineHeight()) + 8};
}

double TextField::lineHeight() const
{
    // A script a fallback font draws (Tibetan) has taller lines than the field's own font: the line
    // takes the height of what it shows, or the one-line clip leaves it out whole.
    double height = font_.lineHeight();
    std::string shown = shownText();
    // An empty field measures its placeholder, because that is what gets drawn.
    if (shown.empty())
        shown = placeholder_;
    if (!shown.empty())
        height = std::max(height, gfx::measureText(shown, font_, {}, lineOptions()).height);
    return height;
}

Rect TextField::lineRect() const
{
    Rect box = textRect();
    const double height = lineHeight();
    // Rounded up with a spare point, so that a fraction of height can't make the text fail to fit
    // its one line.
    Rect line{box.x(), box.midY() - height / 2, box.width(), std::ceil(height) + 1};
    // A script a fallback font draws with deep room below its letters (Tibetan) would sit in the upper
    // half: its line is centred by its letters instead, as a label's is.
    std::string shown = shownText();
    const bool placeholder = shown.empty();
    if (placeholder)
        shown = placeholder_;
    // Measured with the same font and options the text is drawn with; the plain centring above
    // stands when no letter position is given.
    const std::optional<double> top = placeholder
        ? gfx::letterCentredTop(shown, placeholderFont(), box, placeholderOptions())
        : gfx::letterCentredTop(shown, font_, box, lineOptions());
    if (top)
        line.origin.y = *top;
    return line;
}

Rect TextField::lineInk(const Rect& line) const
{
    std::string shown = shownText();
    const bool placeholder = shown.empty();
    if (placeholder)
        shown = placeholder_;
    if (shown.empty())
        return {};
    const gfx::TextFit fit = placeholder
        ? gfx::fitText(shown, placeholderFont(), line.size, placeholderOptions())
        : gfx::fitText(shown, font_, line.size, lineOptions());
    // The fit is relative to the line, so it is moved into the field's coordinates.
    return fit.ink.offsetBy(line.x(), line.y());
}

Rect TextField::caretRect() const
{
    const Rect box = textRect();
    const Rect line = lineRect();
    const std::string shown = shownText();
    // Taken from the shown text, so in a secure field the caret follows the dots; those match the
    // buffer unit for unit.
    const std::string before = base::utf16Substring(shown, 0, selectedRange().location);
    // The caret is 2 wide and stops where it still fits inside the text area.
    const double x = std::min(box.x() + gfx::textWidth(before, font_), box.maxX() - 2);
    // The font's own line, grown to the letters a taller script shows, never past the field.
    double height = font_.lineHeight();
    if (const Rect ink = lineInk(line); !ink.isEmpty())
        height = std::max(height, ink.height() + 2);
    height = std::min(height, line.height() - 1);
    return {x, box.midY() - height / 2, 2, height};
}

gfx::TextOptions TextField::lineOptions() const
{
    return {gfx::LineBreakMode::Clip, 1, 0, textAlignment};
}

gfx::Font TextField::placeholderFont() const
{
    // Shrinking is off unless a positive minimum scale is set; the typed text keeps the full font
    // either way.
    if (placeholderMinimumScale <= 0 || placeholder_.empty())
        return font_;
    return gfx::shrunkToFit(placeholder_, font_, textRect().width(), placeholderMinimumScale);
}

// A placeholder too wide for the field ends in "…", as a label does, rather than be clipped mid-letter.
gfx::TextOptions TextField::placeholderOptions() const
{
    return {gfx::LineBreakMode::TruncateTail, 1, 0, textAlignment};
}

std::string TextField::shownText() const
{
    if (!secureTextEntry)
        return text();
    std::string dots;
    // One dot for each UTF-16 unit, not for each character, so positions in the buffer are valid
    // in the dots too: an emoji of two units shows two.
    for (size_t i = buffer_.length(); i > 0; --i)
        dots += "•";
    return dots;
}

// Tells what drawRect puts on screen and where, using the same line, fonts and options. It has to
// change along with drawRect, or the report and the picture part ways.
std::optional<View::DrawnText> TextField::drawnText() const
{
    std::string shown = shownText();
    const bool placeholder = shown.empty();
    if (placeholder)
        shown = placeholder_;
    if (shown.empty())
        return std::nullopt;
    const Rect line = lineRect();
    // Typed text scrolls within the field and is never cut; the page's own words in the placeholder are.
    const gfx::TextFit fit = placeholder
        ? gfx::fitText(shown, placeholderFont(), line.size, placeholderOptions())
        : gfx::fitText(shown, font_, line.size, lineOptions());
    return DrawnText{
        shown, fit.ink.offsetBy(line.x(), line.y()), placeholder && fit.cut, placeholder && fit.ellipsized};
}

void TextField::drawRect(gfx::Painter& painter, const Rect& rect)
{
    if (borderStyle == TextBorderStyle::RoundedRect) {
        painter.setFillColor(Color::white(1));
        painter.fillRoundedRect(rect, 5);
        painter.setStrokeColor(Color::rgb(204, 204, 204));
        painter.setLineWidth(0.5);
        // A stroke lies half on each side of its path, so an inset of half the line width, 0.25
        // for 0.5, keeps it inside the field.
        painter.strokeRoundedRect(rect.insetBy(0.25, 0.25), 5);
    } else if (borderStyle == TextBorderStyle::Line || borderStyle == TextBorderStyle::Bezel) {
        painter.setStrokeColor(Color::rgb(128, 128, 128));
        painter.setLineWidth(1);
        painter.strokeRect(rect.insetBy(0.5, 0.5));
    }
    Rect line = lineRect();
    gfx::TextOptions options = lineOptions();
    std::string shown = shownText();
    // Depends on the text alone, so the placeholder stays beside the caret until something is
    // typed.
    if (shown.empty()) {
        painter.setFillColor(placeholderColor);
        painter.drawText(placeholder_, line, placeholderFont(), placeholderOptions());
    } else {
        painter.setFillColor(textColor);
        painter.drawText(shown, line, font_, options);
    }
    // The caret goes over the text, and the clear button over both.
    if (isEditing()) {
        painter.setFillColor(tintColor());
        painter.fillRect(caretRect());
        if (!text().empty() && shows(clearButtonMode)) {
            Rect c = clearButtonRect();
            painter.setFillColor(Color::rgb(199, 199, 204));
            painter.fillEllipse(c);
            painter.setFillColor(Color::white(1));
            gfx::Font cross = gfx::Font::systemFont(14);
            double w = gfx::textWidth("×", cross);
            // Centred by hand from its measured width and line height, since text drawn at a point
            // starts there.
            painter.drawText("×", Point{c.midX() - w / 2, c.midY() - cross.lineHeight() / 2}, cross);
        }
    }
}

} // namespace ui
