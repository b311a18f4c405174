#pragma once

#include "base/Utf16.h"

#include <string>
#include <string_view>

namespace ui {

// The text being edited and its selection, counted in UTF-16 units: what every editor of text (a
// text field, a text view, a composer) keeps. It changes only when told to: asking a delegate,
// drawing, notifying and scrolling stay with its owner.
class TextEditingBuffer {
public:
    const std::string& text() const { return text_; }
    // In UTF-16 units.
    size_t length() const { return base::utf16Length(text_); }
    // Replaces the whole text; the caret goes to its end.
    void setText(std::string text);

    base::Utf16Range selectedRange() const { return selection_; }
    // Clamped to the text.
    void setSelectedRange(base::Utf16Range range);
    base::Utf16Range clamped(base::Utf16Range range) const;
    std::string selectedText() const { return base::utf16Substring(text_, selection_); }

    // Replaces the range (clamped) with `replacement`; the caret goes right after it.
    void replace(base::Utf16Range range, std::string_view replacement);
    // What a backspace removes: the selection, else the whole character before the caret (an emoji
    // is several units); empty at the start of the text.
    base::Utf16Range backwardDeletionRange() const;

    // Where the arrow keys put the caret: a selection collapses to its start (left) or end (right),
    // a caret steps one unit.
    base::Utf16Range caretMovedLeft() const;
    base::Utf16Range caretMovedRight() const;

private:
    std::string text_;
    base::Utf16Range selection_;
};

} // namespace ui
