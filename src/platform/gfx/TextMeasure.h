#pragma once

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/ParagraphStyle.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace gfx {

class AttributedString;

struct TextOptions {
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // At most this many lines; 0: no limit. Truncating modes without a limit give one line per
    // paragraph, or, in a box of some height, as many lines as it holds with the last ellipsized.
    int lineLimit = 0;
    double lineSpacing = 0;
    TextAlignment alignment = TextAlignment::Natural;

    bool operator==(const TextOptions&) const = default;
};

// The bounding size of `text` laid out within `maxSize` (a side ≤ 0: unlimited) the way the
// platform's boundingRect measures: the widest line, and the lines' heights (each ascent + descent +
// leading) with the line spacing between two lines. Lines that do not fit the height are left out.
// Fractions are kept; callers round up. Empty text measures 0 × 0.
// Results are cached by text, font, size and options. Main thread only.
Size measureText(std::string_view text, const Font& font, Size maxSize, const TextOptions& options = {});
// The same measure, and whether lines of the text were left out (past the height or the line limit,
// or ellipsized): one layout tells both. Cached with measureText.
struct MeasuredText {
    Size size;
    bool linesLeftOut = false;
};
MeasuredText measureTextLines(
    std::string_view text, const Font& font, Size maxSize, const TextOptions& options = {});
// The width of the text on one line (line breaks still break).
double textWidth(std::string_view text, const Font& font);
// The font one line of the text shrinks to so as to fit `width`: not below `minimumScale` of its size,
// in half points; the font itself when the text fits.
Font shrunkToFit(std::string_view text, const Font& font, double width, double minimumScale);
// The same measure for attributed text: the line spacing, break mode and alignment come from the
// paragraph style at the first character. Not cached.
Size measureAttributedText(const AttributedString& text, Size maxSize, int lineLimit = 0);

// How a text lies in a box when drawn there (Painter::drawText, drawAttributedText): where the ink of
// the lines it keeps falls, from the box's top left, and whether part of the text is not shown: an
// ellipsis, lines left out (past the box's height or the line limit) or a line wider than the box (its
// advance; ink reaching past its ends is no cut).
// Cached with measureText.
struct TextFit {
    Rect ink;
    // Characters left out or ellipsized, or a line wider than the box.
    bool cut = false;
    // The cut shows: an ellipsis stands where characters were left out, and nothing else is lost.
    bool ellipsized = false;
    // Only ink past the box's sides, the line itself within them (a "J" reaching left of its
    // advance): what a view shows whole unless it clips there.
    bool overhangs = false;
};
TextFit fitText(std::string_view text, const Font& font, Size box, const TextOptions& options = {});
// Attributed text has no ink extents here: its lines' typographic boxes stand for them.
TextFit fitAttributedText(const AttributedString& text, Size box, int lineLimit = 0);

// The top of one line of the text such that its letters, not its line, stand in the middle of `box`:
// a script a fallback font draws (Tibetan) has a line taller than the font's own, its letters high in
// it, so a line centred as a line shows them in the box's upper half. nullopt where the line is the
// font's own (centring the line centres the letters) or the text draws no ink.
std::optional<double> letterCentredTop(
    std::string_view text, const Font& font, const Rect& box, const TextOptions& options = {});

void clearTextMeasureCache();
size_t textMeasureCacheSize();

// The longest text, in bytes, handed to the text engine (measured, drawn or laid out) since the last
// reset, on any thread: what showing a text cost.
size_t longestLaidOutText();
void resetLongestLaidOutText();
// How many times a text was handed to the text engine to be laid out, on any thread: what is shaped
// anew rather than taken from a cache.
size_t laidOutTextCount();

} // namespace gfx
