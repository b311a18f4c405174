#pragma once

namespace gfx {

enum class LineBreakMode {
    WordWrap, // wrap at word boundaries; a word longer than the line breaks between characters
    CharWrap, // as WordWrap, but a word longer than the line breaks with no hyphen
    Clip, // no wrapping: each paragraph is one line
    TruncateHead, // each paragraph one line ("…" at the start), or the last line within a line limit
    TruncateTail, // the same with "…" at the end
    TruncateMiddle, // the same with "…" in the middle
};

enum class TextAlignment { Left, Center, Right, Justified, Natural };

struct ParagraphStyle {
    double lineSpacing = 0; // extra space between two lines, in points
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Natural;

    bool operator==(const ParagraphStyle&) const = default;
};

inline bool isTruncating(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail
        || mode == LineBreakMode::TruncateMiddle;
}

} // namespace gfx
