/*
 * Keeps a UTF-8 string with a selection counted in UTF-16 units, and converts between the two when
 * the text changes. Edits and selections pass through clamped, so the stored selection stays
 * within the text.
 */
#include "ui/TextEditingBuffer.h"

#include <algorithm>

namespace ui {

void TextEditingBuffer::setText(std::string text)
{
    text_ = std::move(text);
    selection_ = {length(), 0};
}

base::Utf16Range TextEditingBuffer::clamped(base::Utf16Range range) const
{
    size_t end = length();
    range.location = std::min(range.location, end);
    // Measured against what is left after the location, so the sum can't overflow: in a text of 5
    // units, {3, 9} becomes {3, 2} and {8, 1} becomes {5, 0}.
    range.length = std::min(range.length, end - range.location);
    return range;
}

void TextEditingBuffer::setSelectedRange(base::Utf16Range range)
{
    selection_ = clamped(range);
}

void TextEditingBuffer::replace(base::Utf16Range range, std::string_view replacement)
{
    range = clamped(range);
    // Both offsets are taken before the text changes. Replacing {1, 2} in "a😀b" covers bytes 1 to
    // 5, as the emoji is two units but four bytes.
    size_t from = base::utf8OffsetForUtf16(text_, range.location);
    size_t to = base::utf8OffsetForUtf16(text_, range.end());
    text_.replace(from, to - from, replacement);
    selection_ = {range.location + base::utf16Length(replacement), 0};
}

base::Utf16Range TextEditingBuffer::backwardDeletionRange() const
{
    base::Utf16Range range = selection_;
    if (range.length > 0 || range.location == 0)
        return range;
    for (const auto& c : base::composedCharacterRanges(text_)) {
        if (c.end() == range.location)
            return c;
    }
    return {range.location - 1, 1};
}

base::Utf16Range TextEditingBuffer::caretMovedLeft() const
{
    if (selection_.length > 0)
        return {selection_.location, 0};
    return {selection_.location > 0 ? selection_.location - 1 : 0, 0};
}

base::Utf16Range TextEditingBuffer::caretMovedRight() const
{
    return {std::min(length(), selection_.end() + (selection_.length ? 0 : 1)), 0};
}

} // namespace ui
