/*
 * Turns typing, keys and touches into edits and selection moves on a text buffer, and lays out,
 * scrolls and draws the result. Typed changes go through replace, which asks the delegate first,
 * then updates the buffer, the layout, the selection and the scroll offset before it reports the
 * change. Setters drop the cached layout and the next reader rebuilds it. Layout positions start
 * at the text box's corner, so drawing and hit testing shift them by the container inset and line
 * padding.
 */
#include "ui/TextView.h"

#include "base/NotificationCenter.h"
#include "gfx/AttributedString.h"
#include "ui/Keyboard.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool endsWithLineBreak(const std::string& text)
{
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// The line holding the caret before `index`; the last line for the end of the text.
size_t lineOfCaret(const gfx::TextLayout& layout, size_t index)
{
    const auto& lines = layout.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (index < lines[i].range.end() || i + 1 == lines.size())
            return i;
    }
    return 0;
}

} // namespace

TextView::TextView(Rect frame)
    : ScrollView(frame)
{
    setBackgroundColor(Color::white(1));
    alwaysBounceVertical = false;
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate)
{
    delegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

// Ends the life of any reference obtained from layout(), so those must be fetched again
// afterwards.
void TextView::textChanged()
{
    layout_.reset();
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::setText(std::string text)
{
    buffer_.setText(std::move(text));
    textChanged();
}

void TextView::setFont(const gfx::Font& font)
{
    font_ = font;
    textChanged();
}

void TextView::setTextColor(const Color& color)
{
    // The colour is part of the laid-out attributes, so a new one needs a new layout and not just
    // a redraw.
    textColor_ = color;
    textChanged();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment)
{
    alignment_ = alignment;
    textChanged();
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    containerInset_ = inset;
    textChanged();
}

void TextView::boundsSizeChanged(Size oldSize)
{
    ScrollView::boundsSizeChanged(oldSize);
    if (oldSize.width != bounds().width())
        layout_.reset();
}

double TextView::layoutWidth(double width) const
{
    // Never below 1, however narrow the view: with no side insets, a width of 100 leaves 90 and a
    // width of 8 gives 1.
    return std::max(1.0, width - containerInset_.left - containerInset_.right - 2 * kLineFragmentPadding);
}

namespace {

gfx::TextLayout makeLayout(const std::string& text, const gfx::Font& font, const Color& color,
    gfx::TextAlignment alignment, double width)
{
    gfx::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    gfx::ParagraphStyle paragraph;
    paragraph.alignment = alignment;
    attributes.paragraphStyle = paragraph;
    return gfx::TextLayout(gfx::AttributedString(text, attributes), {width, 0});
}

// The caret before `index`, from the top left of the text box.
Rect caretIn(const gfx::TextLayout& layout, const std::string& text, const gfx::Font& font, size_t index)
{
    double lineHeight = font.lineHeight();
    const auto& lines = layout.lines();
    if (lines.empty())
        return {0, 0, 2, lineHeight};
    size_t length = base::utf16Length(text);
    index = std::min(index, length);
    size_t i = lineOfCaret(layout, index);
    // For "ab\n" laid out as one line of range 0 to 3, the caret at 3 drops below it. When the
    // layout supplies an empty last line itself, that line's length is 0 and its own top is used.
    const gfx::TextLine& line = lines[i];
    // After a final line break the caret sits at the start of the empty line below.
    if (index == length && endsWithLineBreak(text) && line.range.end() == length && line.range.length > 0)
        return {0, line.bottom() + line.leading, 2, lineHeight};
    // An empty last line is measured by the engine's default font, not ours.
    double height = line.range.length == 0 ? lineHeight : line.ascent + line.descent;
    return {layout.offsetForIndex(i, index), line.top(), 2, height};
}

double textHeight(const gfx::TextLayout& layout, const std::string& text, const gfx::Font& font)
{
    // The caret at the end can reach lower than the laid-out lines, after a final line break or
    // with no lines at all, so the larger value leaves room for it.
    return std::max(layout.size().height, caretIn(layout, text, font, base::utf16Length(text)).maxY());
}

} // namespace

const gfx::TextLayout& TextView::layout() const
{
    if (!layout_)
        layout_ = makeLayout(text(), font_, textColor_, alignment_, layoutWidth(bounds().width()));
    return *layout_;
}

Rect TextView::caretRectForPosition(size_t index) const
{
    Rect caret = caretIn(layout(), text(), font_, index);
    caret.origin.x += containerInset_.left + kLineFragmentPadding;
    caret.origin.y += containerInset_.top;
    return caret;
}

Size TextView::sizeThatFits(Size size) const
{
    // A width of zero or less stands for the current one, which the cached layout serves; another
    // width gets a temporary layout. The height is rounded up: 14.4 of text with insets of 8 and 8
    // gives 31.
    double width = size.width > 0 ? size.width : bounds().width();
    double height = width == bounds().width()
        ? textHeight(layout(), text(), font_)
        : textHeight(makeLayout(text(), font_, textColor_, alignment_, layoutWidth(width)), text(), font_);
    return {width, std::ceil(height + containerInset_.top + containerInset_.bottom)};
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    Size fits = sizeThatFits({bounds().width(), 0});
    setContentSize(fits);
}

void TextView::setSelectedRange(base::Utf16Range range)
{
    base::Utf16Range before = selectedRange();
    buffer_.setSelectedRange(range);
    selectionMoved(before);
}

void TextView::selectionMoved(base::Utf16Range before)
{
    if (selectedRange() == before)
        return;
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

void TextView::scrollRangeToVisible(base::Utf16Range range)
{
    // Brings the content size up to date first, since the scroll limits below depend on it.
    layoutIfNeeded();
    Rect caret = caretRectForPosition(range.end());
    // Only up and down: the text wraps to the width.
    double y = contentOffset().y;
    // With a height of 100, an offset of 0 and insets of 8, a caret ending at 124 scrolls to 124 +
    // 8 - 100 = 32. The upper edge is tested last, so it wins when the caret and insets are taller
    // than the view.
    double height = bounds().height();
    if (caret.maxY() + containerInset_.bottom > y + height)
        y = caret.maxY() + containerInset_.bottom - height;
    if (caret.minY() - containerInset_.top < y)
        y = caret.minY() - containerInset_.top;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != contentOffset().y)
        setContentOffset({contentOffset().x, y});
}

bool TextView::canBecomeFirstResponder() const
{
    if (!editable)
        return false;
    auto d = delegate_.lock();
    return !d || d->textViewShouldBeginEditing(const_cast<TextView&>(*this));
}

bool TextView::canResignFirstResponder() const
{
    auto d = delegate_.lock();
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

double TextView::keyboardHeight() const
{
    return inputView ? inputView->frame().height() : Keyboard::kHeight;
}

void TextView::didBecomeFirstResponder()
{
    Keyboard::shared().show(keyboardHeight(), inputView);
    if (auto d = delegate_.lock())
        d->textViewDidBeginEditing(*this);
    setNeedsDisplay();
}

void TextView::didResignFirstResponder()
{
    if (auto d = delegate_.lock())
        d->textViewDidEndEditing(*this);
    Keyboard::shared().hide();
    setNeedsDisplay();
}

void TextView::reloadInputViews()
{
    if (isFirstResponder())
        Keyboard::shared().show(keyboardHeight(), inputView);
}

void TextView::replace(base::Utf16Range range, const std::string& replacement)
{
    // Callbacks may drop the last outside owner of the view or of the delegate; both are held
    // until the end of the edit.
    auto keep = sharedView();
    auto d = delegate_.lock();
    if (d && !d->shouldChangeTextInRange(*this, range, replacement))
        return;
    // The layout is dropped before the selection callback, so a delegate that asks for a caret
    // position there measures the new text.
    base::Utf16Range before = selectedRange();
    buffer_.replace(range, replacement);
    textChanged();
    selectionMoved(before);
    layoutIfNeeded();
    scrollRangeToVisible(selectedRange());
    if (d)
        d->textViewDidChange(*this);
    base::NotificationCenter::defaultCenter().post(kTextDidChange, static_cast<TextView*>(this));
}

void TextView::insertText(const std::string& text)
{
    if (!editable || text.empty())
        return;
    replace(selectedRange(), text);
}

void TextView::deleteBackward()
{
    if (!editable)
        return;
    base::Utf16Range range = buffer_.backwardDeletionRange();
    if (range.length > 0) {
        replace(range, {});
        return;
    }
    // Nothing to delete: the delegate still hears of the key, as editors that join blocks need.
    if (auto d = delegate_.lock())
        d->shouldChangeTextInRange(*this, range, {});
}

void TextView::keyPressed(Key key)
{
    base::Utf16Range selection = selectedRange();
    size_t length = buffer_.length();
    switch (key) {
    case Key::Backspace:
        deleteBackward();
        return;
    case Key::Return:
        insertText("\n");
        return;
    case Key::Left:
        setSelectedRange(buffer_.caretMovedLeft());
        return;
    case Key::Right:
        setSelectedRange(buffer_.caretMovedRight());
        return;
    case Key::Up:
    case Key::Down: {
        const auto& lines = layout().lines();
        if (lines.empty())
            return;
        // The caret keeps its horizontal place, measured afresh at each press from the start of
        // the selection. Up from the first line goes to the start of the text, Down from the last
        // line to its end.
        size_t line = lineOfCaret(layout(), selection.location);
        double x = layout().offsetForIndex(line, selection.location);
        if (key == Key::Up)
            setSelectedRange({line == 0 ? 0 : layout().indexForPosition(line - 1, x), 0});
        else
            setSelectedRange({line + 1 >= lines.size() ? length : layout().indexForPosition(line + 1, x), 0});
        return;
    }
    case Key::Home:
        // Home and End go to the ends of the whole text, not of the current line.
        setSelectedRange({0, 0});
        return;
    case Key::End:
        setSelectedRange({length, 0});
        return;
    default:
        return;
    }
}

std::string TextView::selectedText() const
{
    return buffer_.selectedText();
}

void TextView::touchesEnded(const Touch& touch)
{
    Point p = touch.locationIn(this);
    if (!bounds().contains(p) || !becomeFirstResponder()) {
        ScrollView::touchesEnded(touch);
        return;
    }
    // The caret goes to the nearest place on the touched line.
    const auto& lines = layout().lines();
    if (lines.empty())
        return;
    double x = p.x - containerInset_.left - kLineFragmentPadding;
    double y = p.y - containerInset_.top;
    size_t line = lines.size() - 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (y < lines[i].bottom() + lines[i].leading) {
            line = i;
            break;
        }
    }
    if (y > lines.back().bottom() + lines.back().leading)
        setSelectedRange({buffer_.length(), 0});
    else
        setSelectedRange({layout().indexForPosition(line, x), 0});
}

void TextView::drawRect(gfx::Painter& painter, const Rect& rect)
{
    ScrollView::drawRect(painter, rect);
    painter.drawTextLayout(layout(), {containerInset_.left + kLineFragmentPadding, containerInset_.top});
    if (!isEditing())
        return;
    painter.setFillColor(tintColor());
    base::Utf16Range selection = selectedRange();
    if (selection.length == 0) {
        painter.fillRect(caretRectForPosition(selection.location));
        return;
    }
    // The selection, line by line, under a light wash of the tint.
    Color wash = tintColor();
    // The wash is painted over the text, so it has to let the letters through.
    wash.alpha = 0.2;
    painter.setFillColor(wash);
    const auto& lines = layout().lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const gfx::TextLine& line = lines[i];
        size_t from = std::max(selection.location, line.range.location);
        size_t to = std::min(selection.end(), line.range.end());
        if (from >= to)
            continue;
        double x0 = layout().offsetForIndex(i, from), x1 = layout().offsetForIndex(i, to);
        painter.fillRect({containerInset_.left + kLineFragmentPadding + x0, containerInset_.top + line.top(),
            x1 - x0, line.ascent + line.descent});
    }
}

std::optional<View::DrawnText> TextView::drawnText() const
{
    if (text().empty())
        return std::nullopt;
    const Point origin{containerInset_.left + kLineFragmentPadding, containerInset_.top};
    // The visible band is shifted into layout coordinates: scrolled to 50 with a top inset of 8,
    // it starts at 42.
    const auto [first, end] = layout().linesBetween(bounds().minY() - origin.y, bounds().maxY() - origin.y);
    Rect ink;
    for (size_t i = first; i < end; ++i) {
        const gfx::TextLine line = layout().line(i, false);
        ink = ink.united(
            Rect(origin.x + line.origin.x, origin.y + line.top(), line.width, line.bottom() - line.top()));
    }
    return DrawnText{text(), ink.intersection(bounds()), false};
}

} // namespace ui
