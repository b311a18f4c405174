#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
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
// paragraph style at the first character; an empty last line (after a final line break) takes the
// font of the last character. A box side ≤ 0 is unlimited. Main thread only; copies share the layout.
//
// Long texts are laid out in blocks of whole paragraphs, a very long paragraph in pieces that each
// start where one of its lines starts: the lines are those of one layout of the whole text, found
// in one pass. Only a bounded number of blocks keep their glyphs; the others are shaped again when
// a line of theirs is drawn or asked for.
class TextLayout {
public:
    TextLayout();
    TextLayout(AttributedString text, Size box, int lineLimit = 0);
    ~TextLayout();

    const AttributedString& text() const;
    Size box() const;
    // Every kept line with its runs, made on first use: for short texts. Long texts go through
    // lineCount(), line() and linesBetween().
    const std::vector<TextLine>& lines() const;
    size_t lineCount() const;
    // One line; without its runs it costs no shaping.
    TextLine line(size_t index, bool withRuns = true) const;
    // The lines whose box (top to bottom) meets the band from `top` to `bottom`: [first, end).
    std::pair<size_t, size_t> linesBetween(double top, double bottom) const;
    // How many lines, from the first, end within `height` (≤ 0: all).
    size_t linesWithin(double height) const;
    // The bounding size as measureText gives it: the widest line; the lines' ascent + descent +
    // leading with the spacing between lines.
    Size size() const;
    // True when characters were left out: lines past the box or the limit, or an ellipsis.
    bool isTruncated() const;
    // Truncated only by ellipses: no line was left out past the box or the limit.
    bool isEllipsized() const;

    // The caret offset of a UTF-16 index from the origin of line `line` (clamped to the line).
    double offsetForIndex(size_t line, size_t index) const;
    // The caret index nearest to `x` (from the line's origin) on line `line`.
    size_t indexForPosition(size_t line, double x) const;
    // The character under a point of the box; nullopt where no character is (beside or between
    // lines, or past a line's end).
    std::optional<size_t> characterIndexAt(Point point) const;
    // The line holding a UTF-16 index; nullopt when it was left out.
    std::optional<size_t> lineForIndex(size_t index) const;

    // Draws the first `lineCount` kept lines (all by default) with the box's top left at `origin`,
    // only those within the cairo clip (Painter::drawTextLayout).
    void draw(cairo_t* cairo, Point origin, size_t lineCount = SIZE_MAX) const;

    struct Impl;

private:
    friend class TextLayoutBuilder;
    explicit TextLayout(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl_;
};

// Lays a text out a slice at a time, so that a long text can be laid out between other work of the
// main loop; the finished layout is the one the TextLayout constructor makes.
class TextLayoutBuilder {
public:
    // `toDraw`: the layout is made to be drawn, so a coloured text's first block is shaped with its
    // colours as it is laid out (a text only measured is laid out without them).
    TextLayoutBuilder(AttributedString text, Size box, int lineLimit = 0, bool toDraw = false);
    ~TextLayoutBuilder();
    TextLayoutBuilder(TextLayoutBuilder&&) noexcept;
    TextLayoutBuilder& operator=(TextLayoutBuilder&&) noexcept;

    // Lays out whole blocks until at least `bytes` more of the text are done or the layout is
    // complete; true once it is.
    bool layOut(size_t bytes);
    // Lays out whole blocks until the lines reach down to `y` (points from the box's top) or the
    // layout is complete; true once it is.
    bool layOutTo(double y);
    bool isDone() const;
    // The finished layout (lays out what is left first).
    TextLayout layout();
    // The lines laid out so far, as a layout that grows while the builder goes on: for drawing the
    // top of a long text before the rest is laid out. Its size is known once it is complete.
    TextLayout layoutSoFar() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace gfx
