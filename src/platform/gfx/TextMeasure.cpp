/*
 * Measures plain text, and finds where its ink lies in a box, with a scratch Pango layout shared
 * between calls. Sizes go through measureTextLines, which looks in a map first and lays the text
 * out only on a miss; measureText, textWidth and shrunkToFit build on it. fitText does the same
 * with a second map, and letterCentredTop combines a size and a fit. Attributed text uses neither
 * map but builds a TextLayout at each call. Maps and scratch layout have no lock, so calls must
 * stay on one thread.
 */
#include "gfx/TextMeasure.h"

#include "gfx/AttributedString.h"
#include "gfx/TextEngine.h"
#include "gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

namespace gfx {

namespace {

struct CacheEntry {
    std::string text;
    double size;
    bool bold;
    Size maxSize;
    TextOptions options;
    MeasuredText result;
};

// Keyed by a hash of everything that decides the result; the entry holds the whole key, so a hash
// collision is a miss, never a wrong answer.
// Not reset with the process state (no base::Singleton): an entry is a pure function of its key
// and of the fonts, which no reset changes.
std::unordered_map<uint64_t, CacheEntry>& cache()
{
    static auto* entries = new std::unordered_map<uint64_t, CacheEntry>();
    return *entries;
}

// Enough for every row of a long list; past it the cache starts again.
constexpr size_t kCacheLimit = 50000;

uint64_t mix(uint64_t seed, uint64_t value)
{
    // Shifting the seed makes the order of mixing count, so a box of 100 × 50 and one of 50 × 100
    // do not simply cancel to the same key.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

uint64_t bits(double value)
{
    uint64_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

uint64_t cacheKey(std::string_view text, const Font& font, Size maxSize, const TextOptions& options)
{
    uint64_t key = std::hash<std::string_view>()(text);
    key = mix(key, bits(font.pointSize()) ^ (font.isBold() ? 1 : 0));
    key = mix(key, bits(maxSize.width));
    key = mix(key, bits(maxSize.height));
    key = mix(key, bits(options.lineSpacing));
    // The three options are packed into one number: a limit of 2 with a mode of value 1 and an
    // alignment of value 3 gives 512 + 16 + 3 = 531.
    key = mix(key,
        static_cast<uint64_t>(options.lineLimit) << 8 | static_cast<uint64_t>(options.lineBreakMode) << 4
            | static_cast<uint64_t>(options.alignment));
    return key;
}

MeasuredText layOut(std::string_view text, const Font& font, Size maxSize, const TextOptions& options)
{
    auto& engine = detail::TextEngine::shared();
    PangoLayout* layout = engine.scratchLayout();
    // The scratch layout still holds what its last user set, so attributes, font and paragraph
    // style are set again before the text is measured.
    pango_layout_set_attributes(layout, nullptr);
    pango_layout_set_font_description(layout, engine.description(font));
    ParagraphStyle style{options.lineSpacing, options.lineBreakMode, options.alignment};
    detail::applyParagraphStyle(layout, maxSize, style, options.lineLimit, true);
    detail::setLayoutText(layout, text);
    detail::keepClosingPunctuation(layout, style);
    detail::keepOneBaseline(layout);
    MeasuredText measured;
    measured.size = detail::measureLayout(layout, maxSize.height, options.lineLimit,
        engine.metrics(font).leading, style, &measured.linesLeftOut);
    // An ellipsis drops characters without dropping a line, so it is added to what measureLayout
    // reports.
    if (pango_layout_is_ellipsized(layout))
        measured.linesLeftOut = true;
    return measured;
}

} // namespace

MeasuredText measureTextLines(
    std::string_view text, const Font& font, Size maxSize, const TextOptions& options)
{
    if (text.empty())
        return {};
    uint64_t key = cacheKey(text, font, maxSize, options);
    auto& entries = cache();
    auto it = entries.find(key);
    if (it != entries.end()) {
        const CacheEntry& entry = it->second;
        if (entry.text == text && entry.size == font.pointSize() && entry.bold == font.isBold()
            && entry.maxSize == maxSize && entry.options == options)
            return entry.result;
    }
    MeasuredText result = layOut(text, font, maxSize, options);
    if (entries.size() >= kCacheLimit)
        entries.clear();
    // Replaces the entry of another text whose key collided, if there was one. The text is copied
    // because the view may not outlive the call.
    entries[key] = CacheEntry{std::string(text), font.pointSize(), font.isBold(), maxSize, options, result};
    return result;
}

Size measureText(std::string_view text, const Font& font, Size maxSize, const TextOptions& options)
{
    return measureTextLines(text, font, maxSize, options).size;
}

Font shrunkToFit(std::string_view text, const Font& font, double width, double minimumScale)
{
    const double natural = textWidth(text, font);
    if (natural <= width || natural <= 0)
        return font;
    const double scale = std::max(minimumScale, width / natural);
    // Rounds down, so that rounding does not widen the text again: 17 points and a width of 150
    // for a natural 200 give 12.75, doubled and floored to 25, so 12.5.
    return font.withSize(std::floor(font.pointSize() * scale * 2) / 2);
}

double textWidth(std::string_view text, const Font& font)
{
    TextOptions options;
    // With Clip and an unlimited box no line wraps or is ellipsized; a text with line breaks gives
    // the width of its widest line.
    options.lineBreakMode = LineBreakMode::Clip;
    return measureText(text, font, {}, options).width;
}

Size measureAttributedText(const AttributedString& text, Size maxSize, int lineLimit)
{
    return TextLayout(text, maxSize, lineLimit).size();
}

namespace {

struct FitEntry {
    std::string text;
    double size;
    bool bold;
    Size box;
    TextOptions options;
    TextFit fit;
};

// A label centred by its ink asks at every drawing: kept as the measures are.
std::unordered_map<uint64_t, FitEntry>& fits()
{
    // A map of its own, because cacheKey gives a measure and a fit of the same text and box the
    // same key.
    static auto* entries = new std::unordered_map<uint64_t, FitEntry>();
    return *entries;
}

TextFit layOutFit(std::string_view text, const Font& font, Size box, const TextOptions& options);

} // namespace

TextFit fitText(std::string_view text, const Font& font, Size box, const TextOptions& options)
{
    if (text.empty())
        return {};
    const uint64_t key = cacheKey(text, font, box, options);
    auto& entries = fits();
    if (auto it = entries.find(key); it != entries.end()) {
        const FitEntry& entry = it->second;
        if (entry.text == text && entry.size == font.pointSize() && entry.bold == font.isBold()
            && entry.box == box && entry.options == options)
            return entry.fit;
    }
    const TextFit fit = layOutFit(text, font, box, options);
    if (entries.size() >= kCacheLimit)
        entries.clear();
    entries[key] = FitEntry{std::string(text), font.pointSize(), font.isBold(), box, options, fit};
    return fit;
}

std::optional<double> letterCentredTop(
    std::string_view text, const Font& font, const Rect& box, const TextOptions& options)
{
    TextOptions oneLine = options;
    oneLine.lineLimit = 1;
    const double line = measureText(text, font, {box.width(), 0}, oneLine).height;
    if (line <= font.lineHeight() + 0.5)
        return std::nullopt;
    // The box is a little higher than the line (23.4 gives 25), so that rounding cannot leave out
    // the only line.
    const Rect ink = fitText(text, font, {box.width(), std::ceil(line) + 1}, oneLine).ink;
    if (ink.isEmpty())
        return std::nullopt;
    // The ink is measured from the top of the layout, so this top brings both middles together: a
    // box with its middle at 20 and ink from 4 to 16 give 10.
    return box.midY() - ink.midY();
}

namespace {

TextFit layOutFit(std::string_view text, const Font& font, Size box, const TextOptions& options)
{
    TextFit fit;
    auto& engine = detail::TextEngine::shared();
    PangoLayout* layout = engine.scratchLayout();
    pango_layout_set_attributes(layout, nullptr);
    pango_layout_set_font_description(layout, engine.description(font));
    ParagraphStyle style{options.lineSpacing, options.lineBreakMode, options.alignment};
    detail::applyParagraphStyle(layout, box, style, options.lineLimit, true);
    detail::setLayoutText(layout, text);
    detail::keepClosingPunctuation(layout, style);
    detail::keepOneBaseline(layout);
    bool clipped = false;
    const size_t kept = detail::layoutLines(layout, box.height, options.lineLimit, &clipped).size();
    // Lines left out outweigh an ellipsis: the text then loses more than the ellipsis shows.
    fit.ellipsized = !clipped && pango_layout_is_ellipsized(layout);
    fit.cut = clipped || fit.ellipsized;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // The iterator would go on into lines that the height or the limit left out, so the count of
    // kept lines bounds the loop.
    for (size_t line = 0; line < kept; ++line) {
        PangoRectangle ink;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, &ink, &logical);
        Rect inkRect(detail::fromPango(ink.x), detail::fromPango(ink.y), detail::fromPango(ink.width),
            detail::fromPango(ink.height));
        // The advance decides about a cut, the ink only about an overhang. In a box 100 wide, a
        // line from 0 to 98 whose ink starts at -2 overhangs; a line from 0 to 101 is cut.
        const double lineX = detail::fromPango(logical.x);
        const double lineMaxX = lineX + detail::fromPango(logical.width);
        fit.ink = fit.ink.united(inkRect);
        // Half a point for rounding.
        if (box.width > 0 && (lineX < -0.5 || lineMaxX > box.width + 0.5)) {
            // This line runs out of the box with no ellipsis to show for it, so an ellipsis
            // elsewhere no longer tells the whole loss.
            fit.cut = true;
            fit.ellipsized = false;
        } else if (box.width > 0 && (inkRect.x() < -0.5 || inkRect.maxX() > box.width + 0.5))
            fit.overhangs = true;
        if (!pango_layout_iter_next_line(iter))
            break;
    }
    pango_layout_iter_free(iter);
    return fit;
}

} // namespace

TextFit fitAttributedText(const AttributedString& text, Size box, int lineLimit)
{
    // overhangs stays false throughout, since typographic boxes say nothing about ink past the
    // advance.
    TextFit fit;
    if (text.empty())
        return fit;
    TextLayout layout(text, box, lineLimit);
    fit.cut = layout.isTruncated();
    fit.ellipsized = layout.isEllipsized();
    for (size_t i = 0; i < layout.lineCount(); ++i) {
        TextLine line = layout.line(i, false);
        fit.ink = fit.ink.united(Rect(line.origin.x, line.top(), line.width, line.bottom() - line.top()));
        if (box.width > 0 && line.origin.x + line.width > box.width + 0.5) {
            fit.cut = true;
            fit.ellipsized = false;
        }
    }
    return fit;
}

void clearTextMeasureCache()
{
    cache().clear();
    fits().clear();
}

size_t textMeasureCacheSize()
{
    // Counts the measures only, not the fits.
    return cache().size();
}

} // namespace gfx
