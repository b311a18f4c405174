#include "gfx/TextEngine.h"

#include "base/Bundle.h"
#include "base/Log.h"
#include "base/Utf16.h"
#include "gfx/Image.h"
#include "gfx/TextMeasure.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif

#ifdef VELMORA_ASAN
// fontconfig keeps what it parsed from the system's configuration (pango loads it once per process)
// until exit, and SDL's D-Bus connection (the desktop window) keeps its buffers: the leak checker is
// told so instead of failing every program that draws text or opens the window.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

namespace gfx::detail {

namespace {

FcConfig* loadFontConfig()
{
    FcConfig* config = FcConfigCreate();
    std::string path = base::Bundle::main().folder() + "/fonts/fonts.conf";
    if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue)
        && FcConfigBuildFonts(config))
        return config;
    base::log(base::LogLevel::Error, "gfx: cannot load ", path, "; using the font folders directly");
    FcConfigDestroy(config);
    config = FcConfigCreate();
    for (const char* folder : {"/usr/share/fonts/truetype/wqy", "/usr/share/fonts/truetype/tibetan-machine",
             "/usr/share/fonts/truetype/dejavu"})
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder));
    FcConfigBuildFonts(config);
    return config;
}

// Draws the picture of an attachment in the room its shape attribute made in a line.
void renderShape(cairo_t* cr, PangoAttrShape* shape, gboolean doPath, gpointer)
{
    if (doPath || !shape->data)
        return;
    const Image& image = *static_cast<const Image*>(shape->data);
    if (image.isNull() || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return;
    double x = 0, y = 0;
    cairo_get_current_point(cr, &x, &y);
    double left = x + fromPango(shape->logical_rect.x);
    double top = y + fromPango(shape->logical_rect.y);
    double width = fromPango(shape->logical_rect.width);
    double height = fromPango(shape->logical_rect.height);
    if (width <= 0 || height <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, width / image.pixelWidth(), height / image.pixelHeight());
    cairo_set_source_surface(cr, image.cairoSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, image.pixelWidth(), image.pixelHeight());
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

TextEngine& TextEngine::shared()
{
    // Not a base::Singleton, never reset nor destroyed: it holds only the fonts shipped with the
    // client, which no reset changes, and loading them again would cost every test a font scan. Pango
    // objects made from its font map may outlive any reset.
    static TextEngine* engine = new TextEngine();
    return *engine;
}

TextEngine::TextEngine()
{
    FcConfig* config = loadFontConfig();
    // Ours is the process's configuration too: pango starts the font map by loading the default one
    // on a thread (every system configuration file and font cache), which it then waits for, though
    // our font map never reads it.
    FcConfigSetCurrent(config);
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config);
    FcConfigDestroy(config); // the font map keeps its own reference
    context_ = pango_font_map_create_context(fontMap_);
    pango_cairo_context_set_resolution(context_, 72);
    // Unhinted metrics and fractional positions: the same advances at every scale and on every machine.
    pango_context_set_round_glyph_positions(context_, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_shape_renderer(context_, renderShape, nullptr, nullptr);
    scratch_ = pango_layout_new(context_);
}

uint64_t TextEngine::key(const Font& font)
{
    return static_cast<uint64_t>(std::llround(font.pointSize() * 1024)) << 1 | (font.isBold() ? 1 : 0);
}

const PangoFontDescription* TextEngine::description(const Font& font)
{
    auto [it, inserted] = descriptions_.try_emplace(key(font), nullptr);
    if (inserted) {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family_static(description, Font::kSystemFamily.data());
        pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
        pango_font_description_set_weight(
            description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        it->second = description;
    }
    return it->second;
}

const FontMetrics& TextEngine::metrics(const Font& font)
{
    auto [it, inserted] = metrics_.try_emplace(key(font));
    if (inserted) {
        PangoFont* loaded = pango_context_load_font(context_, description(font));
        if (loaded) {
            PangoFontMetrics* metrics = pango_font_get_metrics(loaded, nullptr);
            double ascent = fromPango(pango_font_metrics_get_ascent(metrics));
            double descent = fromPango(pango_font_metrics_get_descent(metrics));
            double height = fromPango(pango_font_metrics_get_height(metrics));
            it->second = {ascent, -descent, std::max(0.0, height - ascent - descent)};
            pango_font_metrics_unref(metrics);
            g_object_unref(loaded);
        }
    }
    return it->second;
}

void applyParagraphStyle(PangoLayout* layout, Size box, const ParagraphStyle& style, int lineLimit, bool fillBox)
{
    bool truncating = isTruncating(style.lineBreakMode);
    bool wraps = style.lineBreakMode != LineBreakMode::Clip && box.width > 0;
    pango_layout_set_width(layout, wraps ? toPango(box.width) : -1);
    // Both modes break where the text allows (between Han characters, at a space): a number or a
    // Latin word goes whole to the next line when it fits there, and breaks between its characters
    // only when it is longer than a line.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    if (truncating && wraps)
        ellipsize = style.lineBreakMode == LineBreakMode::TruncateHead ? PANGO_ELLIPSIZE_START
            : style.lineBreakMode == LineBreakMode::TruncateMiddle     ? PANGO_ELLIPSIZE_MIDDLE
                                                                       : PANGO_ELLIPSIZE_END;
    pango_layout_set_ellipsize(layout, ellipsize);
    // Negative: lines per paragraph. A truncating mode without a limit keeps paragraphs to one line,
    // unless it fills its box: then the box's height is the limit.
    if (ellipsize != PANGO_ELLIPSIZE_NONE && lineLimit <= 0 && fillBox && box.height > 0)
        pango_layout_set_height(layout, toPango(box.height));
    else
        pango_layout_set_height(layout, ellipsize == PANGO_ELLIPSIZE_NONE ? -1 : -std::max(1, lineLimit));
    pango_layout_set_spacing(layout, toPango(std::max(0.0, style.lineSpacing)));
    pango_layout_set_justify(layout, style.alignment == TextAlignment::Justified);
    pango_layout_set_alignment(layout,
        style.alignment == TextAlignment::Center      ? PANGO_ALIGN_CENTER
            : style.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                      : PANGO_ALIGN_LEFT);
    if (style.lineBreakMode == LineBreakMode::CharWrap) {
        // Breaking a word between characters adds no hyphen.
        PangoAttrList* set = pango_layout_get_attributes(layout);
        PangoAttrList* list = set ? pango_attr_list_copy(set) : pango_attr_list_new();
        pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);
    }
}

namespace {

// Punctuation that closes what came before it. Each is three bytes of UTF-8 led by 0xE2, 0xE3 or 0xEF.
bool closesLine(uint32_t c)
{
    switch (c) {
    case 0x2019: // ’
    case 0x201D: // ”
    case 0x2025: // ‥
    case 0x2026: // …
    case 0x3001: // 、
    case 0x3002: // 。
    case 0x3009: // 〉
    case 0x300B: // 》
    case 0x300D: // 」
    case 0x300F: // 』
    case 0x3011: // 】
    case 0x3015: // 〕
    case 0x3017: // 〗
    case 0x3019: // 〙
    case 0x30FB: // ・
    case 0xFF01: // ！
    case 0xFF09: // ）
    case 0xFF0C: // ，
    case 0xFF0E: // ．
    case 0xFF1A: // ：
    case 0xFF1B: // ；
    case 0xFF1F: // ？
    case 0xFF3D: // ］
    case 0xFF5D: // ｝
    case 0xFF60: // ｠
        return true;
    default:
        return false;
    }
}

// The closing punctuation that starts at byte `i`, if any.
bool closesAt(const unsigned char* text, size_t size, size_t i)
{
    const unsigned char lead = text[i];
    if ((lead != 0xE2 && lead != 0xE3 && lead != 0xEF) || i + 2 >= size)
        return false;
    if ((text[i + 1] & 0xC0) != 0x80 || (text[i + 2] & 0xC0) != 0x80)
        return false;
    return closesLine((lead & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu));
}

// Where a web address's scheme ("http://", "https://", any case) starts at or after `from`, with the
// byte after the character that follows it; {size, size} for none.
std::pair<size_t, size_t> schemeFrom(const unsigned char* text, size_t size, size_t from)
{
    const auto startsWith = [&](size_t at, std::string_view word) {
        if (at + word.size() > size)
            return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (std::tolower(text[at + k]) != word[k])
                return false;
        return true;
    };
    for (size_t at = from; at < size; ++at) {
        size_t end = 0;
        if (startsWith(at, "http://"))
            end = at + 7;
        else if (startsWith(at, "https://"))
            end = at + 8;
        else
            continue;
        // The character after the slashes, whole, unless the address ends there.
        if (end < size && !std::isspace(text[end])) {
            ++end;
            while (end < size && (text[end] & 0xC0) == 0x80)
                ++end;
        }
        return {at, end};
    }
    return {size, size};
}

} // namespace

namespace {

// Whether the character at byte `i` is a Han ideograph (three bytes of UTF-8).
bool hanAt(const unsigned char* text, size_t size, size_t i)
{
    if (i + 2 >= size || text[i] < 0xE3 || text[i] > 0xE9)
        return false;
    if ((text[i + 1] & 0xC0) != 0x80 || (text[i + 2] & 0xC0) != 0x80)
        return false;
    const uint32_t c = (text[i] & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// The stretches of the text between places where a line may surely break (between two Han ideographs,
// after a line break), with how many ASCII and other characters each holds.
struct Stretch {
    size_t start = 0;
    size_t end = 0;
    size_t ascii = 0;
    size_t others = 0;
};

std::vector<Stretch> stretches(const unsigned char* text, size_t size)
{
    std::vector<Stretch> out;
    Stretch current;
    bool lastHan = false;
    for (size_t i = 0; i < size; ++i) {
        if ((text[i] & 0xC0) == 0x80)
            continue;
        const bool han = hanAt(text, size, i);
        if (i > 0 && ((han && lastHan) || text[i - 1] == '\n')) {
            current.end = i;
            out.push_back(current);
            current = {i, i, 0, 0};
        }
        ++(text[i] < 0x80 ? current.ascii : current.others);
        lastHan = han;
    }
    current.end = size;
    out.push_back(current);
    return out;
}

// Upper bounds of a character's advance in the layout: an ASCII one is at most 1.25 of its largest
// font's size, any other twice that; a box (a face, an attachment) is as wide as it is.
struct Advances {
    double ascii = 0;
    double other = 0;
};

Advances widestAdvances(PangoLayout* layout)
{
    struct Largest {
        double size = 0;
        double box = 0;
    } largest;
    if (const PangoFontDescription* own = pango_layout_get_font_description(layout))
        largest.size = fromPango(pango_font_description_get_size(own));
    if (PangoAttrList* list = pango_layout_get_attributes(layout)) {
        // The filter only looks: it keeps no attribute.
        pango_attr_list_filter(
            list,
            [](PangoAttribute* attribute, gpointer data) {
                Largest& most = *static_cast<Largest*>(data);
                if (attribute->klass->type == PANGO_ATTR_FONT_DESC) {
                    const auto* font = reinterpret_cast<PangoAttrFontDesc*>(attribute)->desc;
                    most.size = std::max(most.size, fromPango(pango_font_description_get_size(font)));
                } else if (attribute->klass->type == PANGO_ATTR_SIZE
                    || attribute->klass->type == PANGO_ATTR_ABSOLUTE_SIZE) {
                    most.size
                        = std::max(most.size, fromPango(reinterpret_cast<PangoAttrInt*>(attribute)->value));
                } else if (attribute->klass->type == PANGO_ATTR_SHAPE) {
                    const auto* shape = reinterpret_cast<PangoAttrShape*>(attribute);
                    most.box = std::max(most.box, fromPango(std::abs(shape->logical_rect.width)));
                }
                return FALSE;
            },
            &largest);
    }
    return {std::max(1.25 * largest.size, largest.box), std::max(2 * largest.size, largest.box)};
}

} // namespace

void keepClosingPunctuation(PangoLayout* layout, const ParagraphStyle& style)
{
    // A line that does not wrap breaks only at line breaks: nothing to keep together.
    const int width = pango_layout_get_width(layout);
    if (width < 0)
        return;
    const auto* text = reinterpret_cast<const unsigned char*>(pango_layout_get_text(layout));
    const size_t size = std::strlen(reinterpret_cast<const char*>(text));
    PangoAttrList* list = nullptr;
    // No break inside [start, end): the line may still break before `start`.
    const auto keep = [&](size_t start, size_t end) {
        if (!list) {
            PangoAttrList* set = pango_layout_get_attributes(layout);
            list = set ? pango_attr_list_copy(set) : pango_attr_list_new();
        }
        PangoAttribute* attribute = pango_attr_allow_breaks_new(FALSE);
        attribute->start_index = static_cast<guint>(start);
        attribute->end_index = static_cast<guint>(end);
        pango_attr_list_insert(list, attribute);
    };
    // A web address's scheme stays with what follows it, whatever the wrapping: "http://" alone at a
    // line's end reads as no address.
    for (auto scheme = schemeFrom(text, size, 0); scheme.first < size;
         scheme = schemeFrom(text, size, scheme.second))
        keep(scheme.first, scheme.second);
    if (style.lineBreakMode == LineBreakMode::CharWrap) {
        // No line break comes before closing punctuation: only a stretch too wide for a line of its
        // own breaks between characters, and so could leave a mark to start a line. Each attribute
        // costs pango time in proportion to its paragraph, and a post holds hundreds of marks: only
        // the marks in such stretches are kept with the character before them.
        const std::vector<Stretch> parts = stretches(text, size);
        const Advances widest = widestAdvances(layout);
        const double lineWidth = fromPango(width);
        size_t part = 0;
        for (size_t i = 0; i < size; ++i) {
            if (!closesAt(text, size, i))
                continue;
            // The character before the run of closing marks; none at the start or after a line break.
            if (i == 0)
                continue;
            size_t before = i - 1;
            while (before > 0 && (text[before] & 0xC0) == 0x80)
                --before;
            if (text[before] == '\n' || text[before] == '\r')
                continue;
            size_t end = i + 3;
            while (end < size && closesAt(text, size, end))
                end += 3;
            while (part + 1 < parts.size() && parts[part].end <= i)
                ++part;
            i = end - 1;
            const Stretch& stretch = parts[part];
            if (static_cast<double>(stretch.ascii) * widest.ascii
                    + static_cast<double>(stretch.others) * widest.other
                < lineWidth)
                continue;
            keep(before, end);
        }
    }
    if (list) {
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);
    }
}

void keepOneBaseline(PangoLayout* layout)
{
    const auto shifted = [](GSList* lines) {
        for (GSList* line = lines; line; line = line->next)
            for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run; run = run->next)
                if (static_cast<PangoGlyphItem*>(run->data)->y_offset != 0)
                    return true;
        return false;
    };
    // The client sets no rise or baseline shift of its own: any shift of a run is the script alignment.
    if (!shifted(pango_layout_get_lines_readonly(layout)))
        return;
    // Lines taken for writing keep no cached extents: they are measured again from the runs as they
    // are now.
    for (GSList* line = pango_layout_get_lines(layout); line; line = line->next)
        for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run; run = run->next)
            static_cast<PangoGlyphItem*>(run->data)->y_offset = 0;
}

std::vector<LineBox> layoutLines(PangoLayout* layout, double maxHeight, int lineLimit, bool* clipped)
{
    std::vector<LineBox> lines;
    if (clipped)
        *clipped = false;
    if (*pango_layout_get_text(layout) == '\0')
        return lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int baseline = pango_layout_iter_get_baseline(iter);
        LineBox box;
        box.line = pango_layout_iter_get_line_readonly(iter);
        box.x = fromPango(logical.x);
        box.width = fromPango(logical.width);
        box.baseline = fromPango(baseline);
        box.ascent = fromPango(baseline - logical.y);
        box.descent = fromPango(logical.y + logical.height - baseline);
        bool pastLimit = lineLimit > 0 && static_cast<int>(lines.size()) >= lineLimit;
        // A small tolerance: heights computed by callers from the same metrics must fit.
        bool pastHeight = maxHeight > 0 && box.baseline + box.descent > maxHeight + 1e-4;
        if (pastLimit || pastHeight) {
            if (clipped)
                *clipped = true;
            break;
        }
        lines.push_back(box);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

Size boundingSize(const std::vector<LineBox>& lines, double leading, double lineSpacing)
{
    Size size;
    for (const LineBox& line : lines) {
        size.width = std::max(size.width, line.width);
        size.height += line.ascent + line.descent + leading;
    }
    if (lines.size() > 1)
        size.height += lineSpacing * static_cast<double>(lines.size() - 1);
    return size;
}

Size measureLayout(PangoLayout* layout, double maxHeight, int lineLimit, double leading,
    const ParagraphStyle& style, bool* clipped)
{
    if (clipped)
        *clipped = false;
    if (*pango_layout_get_text(layout) == '\0')
        return {};
    // Most texts fit whole: the layout's own extents answer without walking its lines.
    if (style.alignment != TextAlignment::Center && style.alignment != TextAlignment::Right) {
        int count = pango_layout_get_line_count(layout);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        double height = fromPango(logical.height);
        if ((lineLimit <= 0 || count <= lineLimit) && (maxHeight <= 0 || height <= maxHeight + 1e-4))
            return {fromPango(logical.width), height + leading * count};
    }
    return boundingSize(
        layoutLines(layout, maxHeight, lineLimit, clipped), leading, std::max(0.0, style.lineSpacing));
}

bool isCleanUtf8(std::string_view text)
{
    const char* end = nullptr;
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end)
        && end == text.data() + text.size();
}

std::string cleanUtf8(std::string_view text)
{
    if (isCleanUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        size_t length = base::utf8::decode(text, i, codePoint);
        base::utf8::append(out, codePoint == 0 ? U'\uFFFD' : codePoint);
        i += length ? length : 1;
    }
    return out;
}

namespace {

std::atomic<size_t> longestLaidOut{0};
std::atomic<size_t> laidOutTexts{0};

} // namespace

void noteLaidOutText(size_t bytes)
{
    laidOutTexts.fetch_add(1, std::memory_order_relaxed);
    size_t longest = longestLaidOut.load(std::memory_order_relaxed);
    while (bytes > longest
        && !longestLaidOut.compare_exchange_weak(longest, bytes, std::memory_order_relaxed)) { }
}

void setLayoutText(PangoLayout* layout, std::string_view text)
{
    noteLaidOutText(text.size());
    if (isCleanUtf8(text)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        std::string clean = cleanUtf8(text);
        pango_layout_set_text(layout, clean.data(), static_cast<int>(clean.size()));
    }
}

} // namespace gfx::detail

namespace gfx {

size_t longestLaidOutText()
{
    return detail::longestLaidOut.load(std::memory_order_relaxed);
}

size_t laidOutTextCount()
{
    return detail::laidOutTexts.load(std::memory_order_relaxed);
}

void resetLongestLaidOutText()
{
    detail::longestLaidOut.store(0, std::memory_order_relaxed);
}

} // namespace gfx
