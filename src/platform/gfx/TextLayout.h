#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

// A stretch of a line with one set of attributes and one font.
struct TextRun {
    Range range;
    TextAttributes attributes;
    double x = 0; // from the line's origin
    double width = 0; // typographic advance
    double ascent = 0;
    double descent = 0; // below the baseline, positive
};

struct TextLine {
    Range range;
    // The start of the baseline in the layout's box (top left 0, 0; y grows downwards).
    Point origin;
    double ascent = 0;
    double descent = 0; // below the baseline, positive
    double leading = 0;
    // Typographic width, trailing white space included.
    double width = 0;
    std::vector<TextRun> runs;

    double top() const { return origin.y - ascent; }
    double bottom() const { return origin.y + descent; }
};

// Attributed text broken into lines within a box, like a text frame: lines that do not fit the box's
// height (or pass the line limit) are left out. Line spacing, break mode and alignment come from the
// paragraph style at the first character. A box side ≤ 0 is unlimited. Main thread only; copies
// share the layout.
class TextLayout {
public:
    TextLayout();
    TextLayout(const AttributedString& text, Size box, int lineLimit = 0);
    ~TextLayout();

    const AttributedString& text() const;
    Size box() const;
    const std::vector<TextLine>& lines() const;
    // The bounding size as measureText gives it: the widest line; the lines' ascent + descent +
    // leading with the spacing between lines.
    Size size() const;
    // True when characters were left out: lines past the box or the limit, or an ellipsis.
    bool isTruncated() const;

    // The caret offset of a UTF-16 index from the origin of line `line` (clamped to the line).
    double offsetForIndex(size_t line, size_t index) const;
    // The caret index nearest to `x` (from the line's origin) on line `line`.
    size_t indexForPosition(size_t line, double x) const;
    // The character under a point of the box; nullopt where no character is (beside or between
    // lines, or past a line's end).
    std::optional<size_t> characterIndexAt(Point point) const;
    // The line holding a UTF-16 index; nullopt when it was left out.
    std::optional<size_t> lineForIndex(size_t index) const;

    // Draws the kept lines with the box's top left at `origin` (Painter::drawTextLayout).
    void draw(cairo_t* cairo, Point origin) const;

    struct Impl;

private:
    std::shared_ptr<const Impl> impl_;
};

} // namespace gfx
