/*
 * Tests the text and selection arithmetic of an edit buffer without any view. Ranges are
 * {location, length} in UTF-16 units, so a caret is a range of length 0. The first test runs one
 * operation per case from a state made by bufferWith and compares text, selection and length; the
 * second covers the empty buffer, setText and reading the selected text. Deletion and caret moves
 * take two steps: the buffer works out a range, and the caller passes it to replace or
 * setSelectedRange.
 */
#include "ui/TextEditingBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::Utf16Range;
using ui::TextEditingBuffer;

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // 8 units, one character

TextEditingBuffer bufferWith(const std::string& text, Utf16Range selection)
{
    TextEditingBuffer buffer;
    // The text goes first: setText puts the caret at the end, and a selection is clamped to the
    // text present when it is set.
    buffer.setText(text);
    buffer.setSelectedRange(selection);
    return buffer;
}

TEST(TextEditingBufferTest, Edits)
{
    enum class Op { Type, Replace, Backspace, Left, Right, Select };
    // The operations that don't use typed or range leave them empty. Ranges may reach past the
    // text: replacing {5, 2} in "ab" appends, and selecting {2, 5} in "abc" gives {2, 1}.
    struct Case {
        const char* name;
        std::string text;
        Utf16Range selection;
        Op op;
        std::string typed; // Type, Replace
        Utf16Range range; // Replace, Select
        std::string expectedText;
        Utf16Range expectedSelection;
    } cases[] = {
        {"type at the end", "ab", {2, 0}, Op::Type, "c", {}, "abc", {3, 0}},
        {"type over a selection", "hello", {1, 3}, Op::Type, "i", {}, "hio", {2, 0}},
        {"an emoji is two units", "ab", {1, 0}, Op::Type, "😀", {}, "a😀b", {3, 0}},
        {"type between Chinese", "中文", {1, 0}, Op::Type, "字", {}, "中字文", {2, 0}},
        {"type after an emoji", "😀", {2, 0}, Op::Type, "a", {}, "😀a", {3, 0}},
        {"replace a range", "a😀b", {0, 0}, Op::Replace, "x", {1, 2}, "axb", {2, 0}},
        {"replace past the end", "ab", {0, 0}, Op::Replace, "c", {5, 2}, "abc", {3, 0}},
        {"backspace one letter", "abc", {2, 0}, Op::Backspace, "", {}, "ac", {1, 0}},
        {"backspace a whole emoji", "a😀", {3, 0}, Op::Backspace, "", {}, "a", {1, 0}},
        {"backspace a whole family", "x" + kFamily, {9, 0}, Op::Backspace, "", {}, "x", {1, 0}},
        {"backspace a letter and its accent", "ae\u0301", {3, 0}, Op::Backspace, "", {}, "a", {1, 0}},
        {"backspace the selection", "hello", {1, 3}, Op::Backspace, "", {}, "ho", {1, 0}},
        {"backspace at the start", "ab", {0, 0}, Op::Backspace, "", {}, "ab", {0, 0}},
        {"backspace inside a pair never cuts it", "a😀", {2, 0}, Op::Backspace, "", {}, "a😀", {1, 0}},
        {"left steps one unit", "abc", {2, 0}, Op::Left, "", {}, "abc", {1, 0}},
        {"left stops at the start", "ab", {0, 0}, Op::Left, "", {}, "ab", {0, 0}},
        {"left collapses a selection to its start", "hello", {1, 3}, Op::Left, "", {}, "hello", {1, 0}},
        {"right steps one unit", "ab", {1, 0}, Op::Right, "", {}, "ab", {2, 0}},
        {"right stops at the end", "ab", {2, 0}, Op::Right, "", {}, "ab", {2, 0}},
        {"right collapses a selection to its end", "hello", {1, 3}, Op::Right, "", {}, "hello", {4, 0}},
        {"a selection is clamped to the text", "abc", {0, 0}, Op::Select, "", {2, 5}, "abc", {2, 1}},
        {"a selection past the end", "a😀", {0, 0}, Op::Select, "", {9, 1}, "a😀", {3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditingBuffer buffer = bufferWith(c.text, c.selection);
        // Also shows that a caret within a surrogate pair is kept as given: {2, 0} in "a😀" lies
        // between the halves of the emoji.
        ASSERT_EQ(buffer.selectedRange(), c.selection);
        switch (c.op) {
        case Op::Type:
            buffer.replace(buffer.selectedRange(), c.typed);
            break;
        case Op::Replace:
            buffer.replace(c.range, c.typed);
            break;
        case Op::Backspace:
            // With a selection the range is that selection, so {1, 3} in "hello" leaves "ho". With
            // a caret it covers a whole character: behind "x" and the family, at 9, it takes all 8
            // units. Within a pair nothing is removed, and the caret goes to the pair's start.
            buffer.replace(buffer.backwardDeletionRange(), {});
            break;
        case Op::Left:
            // A selection collapses instead of moving by a unit: {1, 3} becomes {1, 0} to the left
            // and {4, 0} to the right.
            buffer.setSelectedRange(buffer.caretMovedLeft());
            break;
        case Op::Right:
            buffer.setSelectedRange(buffer.caretMovedRight());
            break;
        case Op::Select:
            buffer.setSelectedRange(c.range);
            break;
        }
        EXPECT_EQ(buffer.text(), c.expectedText);
        EXPECT_EQ(buffer.selectedRange(), c.expectedSelection);
        EXPECT_EQ(buffer.length(), base::utf16Length(c.expectedText));
    }
}

TEST(TextEditingBufferTest, SetTextPutsTheCaretAtTheEndAndSelectedTextFollowsTheSelection)
{
    TextEditingBuffer buffer;
    EXPECT_EQ(buffer.text(), "");
    EXPECT_EQ(buffer.selectedRange(), (Utf16Range{0, 0}));
    EXPECT_EQ(buffer.backwardDeletionRange(), (Utf16Range{0, 0})) << "nothing to delete";

    buffer.setText("a😀b");
    // One unit for each letter and two for the emoji.
    EXPECT_EQ(buffer.selectedRange(), (Utf16Range{4, 0}));
    EXPECT_EQ(buffer.selectedText(), "");
    buffer.setSelectedRange({1, 2});
    EXPECT_EQ(buffer.selectedText(), "😀");
    // The range may end within the pair; only the text read from it leaves the half out.
    buffer.setSelectedRange({0, 2});
    EXPECT_EQ(buffer.selectedText(), "a") << "half a pair is not a character";
}

} // namespace
