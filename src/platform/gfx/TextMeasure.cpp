#include "gfx/TextMeasure.h"

#include "gfx/AttributedString.h"
#include "gfx/TextEngine.h"
#include "gfx/TextLayout.h"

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
    Size result;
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
    key = mix(key,
        static_cast<uint64_t>(options.lineLimit) << 8 | static_cast<uint64_t>(options.lineBreakMode) << 4
            | static_cast<uint64_t>(options.alignment));
    return key;
}

Size layOut(std::string_view text, const Font& font, Size maxSize, const TextOptions& options)
{
    auto& engine = detail::TextEngine::shared();
    PangoLayout* layout = engine.scratchLayout();
    pango_layout_set_attributes(layout, nullptr);
    pango_layout_set_font_description(layout, engine.description(font));
    ParagraphStyle style{options.lineSpacing, options.lineBreakMode, options.alignment};
    detail::applyParagraphStyle(layout, maxSize, style, options.lineLimit);
    detail::setLayoutText(layout, text);
    detail::keepClosingPunctuation(layout, style);
    return detail::measureLayout(
        layout, maxSize.height, options.lineLimit, engine.metrics(font).leading, style);
}

} // namespace

Size measureText(std::string_view text, const Font& font, Size maxSize, const TextOptions& options)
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
    Size result = layOut(text, font, maxSize, options);
    if (entries.size() >= kCacheLimit)
        entries.clear();
    entries[key] = CacheEntry{std::string(text), font.pointSize(), font.isBold(), maxSize, options, result};
    return result;
}

double textWidth(std::string_view text, const Font& font)
{
    TextOptions options;
    options.lineBreakMode = LineBreakMode::Clip;
    return measureText(text, font, {}, options).width;
}

Size measureAttributedText(const AttributedString& text, Size maxSize, int lineLimit)
{
    return TextLayout(text, maxSize, lineLimit).size();
}

void clearTextMeasureCache()
{
    cache().clear();
}

size_t textMeasureCacheSize()
{
    return cache().size();
}

} // namespace gfx
