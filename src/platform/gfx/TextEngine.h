#pragma once

// Inside gfx only: the one pango context over the pinned fonts, shared by measuring, layout and
// drawing. Main thread only.

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/ParagraphStyle.h"

#include <pango/pangocairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gfx::detail {

inline double fromPango(int units)
{
    return units / static_cast<double>(PANGO_SCALE);
}
// Clamped far beyond any screen, so "unlimited" sizes (FLT_MAX) stay within pango's integers.
inline int toPango(double points)
{
    constexpr double kLimit = 1e6;
    points = points != points ? 0 : points < -kLimit ? -kLimit : points > kLimit ? kLimit : points;
    return static_cast<int>(points * PANGO_SCALE + (points < 0 ? -0.5 : 0.5));
}

struct FontMetrics {
    double ascender = 0;
    double descender = 0; // negative
    double leading = 0;
};

class TextEngine {
public:
    static TextEngine& shared();

    PangoContext* context() const { return context_; }
    // Owned by the engine, one per size and weight.
    const PangoFontDescription* description(const Font& font);
    const FontMetrics& metrics(const Font& font);
    // A layout kept for plain-text measuring: configure it fully before each use.
    PangoLayout* scratchLayout() const { return scratch_; }

private:
    TextEngine();
    static uint64_t key(const Font& font);

    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoLayout* scratch_ = nullptr;
    std::unordered_map<uint64_t, PangoFontDescription*> descriptions_;
    std::unordered_map<uint64_t, FontMetrics> metrics_;
};

// Sets wrapping, width, ellipsizing, spacing and alignment for a box (side ≤ 0: unlimited), and no
// hyphens where lines break between characters: call it after setting the layout's attributes.
// A truncating mode without a line limit keeps each paragraph to one line, or, with `fillBox` and a box
// of some height, wraps as a label of any number of lines does: as many lines as the box holds, the
// last one ellipsized.
void applyParagraphStyle(
    PangoLayout* layout, Size box, const ParagraphStyle& style, int lineLimit, bool fillBox = false);
// Where lines break between characters, none starts with closing punctuation (。，、！？）」 and the
// like): the character before it goes down to the next line with it. In any wrapping, a web address's
// "http://" or "https://" keeps the character after it on its line. Call it once the layout has its
// text and attributes.
void keepClosingPunctuation(PangoLayout* layout, const ParagraphStyle& style);
// Every run of a line on the one alphabetic baseline, the line as tall as its runs need. Pango aligns a
// run of another script on the line's first run's dominant baseline (Han's ideographic one), which
// fonts without a baseline table synthesise from their descender: Tibetan Machine's deep descender
// then lifts Tibetan half a line above the Chinese or digits beside it. Call it last, once the layout
// has everything it lays out with (keepClosingPunctuation sets attributes).
void keepOneBaseline(PangoLayout* layout);

// One line of a layout, in points, y from the layout's top.
struct LineBox {
    PangoLayoutLine* line = nullptr; // owned by the layout
    double x = 0; // left edge of the line (alignment offset)
    double width = 0;
    double baseline = 0;
    double ascent = 0;
    double descent = 0;
};

// The lines that fit `maxHeight` (≤ 0: any) and the line limit (0: none); none for empty text.
// `clipped` tells whether lines were left out.
std::vector<LineBox> layoutLines(
    PangoLayout* layout, double maxHeight, int lineLimit, bool* clipped = nullptr);
// The bounding size of the lines as the measure counts it.
Size boundingSize(const std::vector<LineBox>& lines, double leading, double lineSpacing);

// The bounding size of a configured layout as the measure counts it (see measureText); `clipped`
// tells whether lines were left out past the height or the limit.
Size measureLayout(PangoLayout* layout, double maxHeight, int lineLimit, double leading,
    const ParagraphStyle& style, bool* clipped = nullptr);

// Text that pango accepts: invalid UTF-8 repaired, NUL bytes replaced.
bool isCleanUtf8(std::string_view text);
std::string cleanUtf8(std::string_view text);

// Hands the text to the layout, repaired first when it is not clean, and notes its length.
void setLayoutText(PangoLayout* layout, std::string_view text);
// Notes the length of a text handed to pango (see longestLaidOutText).
void noteLaidOutText(size_t bytes);

} // namespace gfx::detail
