#include "gfx/TextLayout.h"

#include "gfx/TextEngine.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace gfx {

// The parts of a layout (in a named namespace: the layout's members are of these types).
namespace textlayout {

// A line as the layout keeps it: pango units, y from the box's top.
struct LineRecord {
    uint32_t block = 0;
    uint32_t number = 0; // the line's number in its block's pango layout
    uint32_t start = 0; // bytes
    uint32_t length = 0;
    int64_t baseline = 0;
    int32_t x = 0;
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    // How the line is aligned in its box: 0 left, 1 centre, 2 right.
    uint8_t align = 0;

    int64_t top() const { return baseline - ascent; }
    int64_t bottom() const { return baseline + descent; }
};

struct Block {
    uint32_t start = 0; // bytes of the laid-out text
    uint32_t end = 0;
    uint32_t next = 0; // where the next block starts: `end`, or inside a long paragraph
    uint32_t firstLine = 0;
    uint32_t lineCount = 0;
    int64_t top = 0; // pango units
    bool piece = false; // part of a long paragraph that goes on in the next block
    bool last = false;
    bool ellipsized = false;
};

// The attributes of a stretch of the text, in bytes.
struct Span {
    uint32_t start = 0;
    uint32_t end = 0;
    const TextAttributes* attributes = nullptr;
};

} // namespace textlayout

using textlayout::Block;
using textlayout::LineRecord;
using textlayout::Span;

namespace {

// Pango spends time on each paragraph of a layout in proportion to its offset in the layout's text
// and to the attributes of the whole layout (a post's links, faces and kept marks), and wraps a
// paragraph wider than its integers hold (about two million points) wrong. A long text is therefore
// laid out in blocks of a few whole paragraphs, a paragraph of a kilobyte alone, and a long paragraph
// in pieces.
constexpr size_t kBlockBytes = 1024;
constexpr size_t kBlockParagraphs = 16;
constexpr size_t kPieceBytes = 8192;
// Blocks that keep their glyphs once shaped; past that, the one used longest ago lets them go.
constexpr size_t kKeptBlocks = 48;

PangoAttribute* shapeAttribute(double width, double ascent, double descent, const Image* image)
{
    PangoRectangle rect{
        0, detail::toPango(-ascent), detail::toPango(width), detail::toPango(ascent + descent)};
    if (!image)
        return pango_attr_shape_new(&rect, &rect);
    return pango_attr_shape_new_with_data(
        &rect, &rect, new Image(*image),
        [](gconstpointer data) -> gpointer { return new Image(*static_cast<const Image*>(data)); },
        [](gpointer data) { delete static_cast<Image*>(data); });
}

// The box and, for drawing, the colour of a stretch (fonts go by stretches of one font, see
// makeLayout).
void applyAttributes(
    PangoAttrList* list, const TextAttributes& attributes, guint start, guint end, bool withColour)
{
    auto add = [&](PangoAttribute* attribute) {
        attribute->start_index = start;
        attribute->end_index = end;
        pango_attr_list_insert(list, attribute);
    };
    if (withColour && attributes.foregroundColor) {
        const Color& c = *attributes.foregroundColor;
        auto channel = [](double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535 + 0.5); };
        add(pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)));
        // Alpha 0 means "unset" to pango; the smallest step is as good as invisible.
        add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.alpha))));
    }
    if (attributes.attachment) {
        const TextAttachment& a = *attributes.attachment;
        add(shapeAttribute(a.bounds.width(), a.bounds.height() + a.bounds.y(), -a.bounds.y(),
            a.image.isNull() ? nullptr : &a.image));
    } else if (attributes.inlineBox) {
        add(shapeAttribute(attributes.inlineBox->width, attributes.inlineBox->ascent,
            attributes.inlineBox->descent, nullptr));
    }
}

uint64_t hashMix(uint64_t seed, uint64_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

struct TextLayout::Impl {
    AttributedString text;
    Size box;
    int lineLimit = 0;
    ParagraphStyle style;
    // The layout's own font: an empty last line takes its height.
    Font endFont = Font::systemFont(12);
    double leading = 0;
    // The text as pango lays it out, when it differs (blanks that carry boxes).
    std::string laidOut;
    // UTF-16 index of every byte offset of the text (and of its end).
    std::vector<uint32_t> indexAtByte;
    std::vector<Span> spans;
    std::vector<Block> blocks;
    std::vector<LineRecord> lines;
    int64_t tallestLine = 0;
    Size size;
    bool truncated = false;
    bool linesLeftOut = false;
    // Stretches have colours of their own. Colours change no line and cost pango time: lines come
    // from blocks shaped without them (most texts are measured more often than drawn), but for the
    // first block of a layout made to be drawn; a block shaped again is shaped with them, and one
    // kept without them is shaped again to be drawn.
    bool coloured = false;

    struct Shaped {
        PangoLayout* layout = nullptr;
        std::vector<PangoLayoutLine*> lines; // owned by the layout
        uint64_t used = 0;
        bool withColours = false;
    };
    mutable std::unordered_map<uint32_t, Shaped> shaped;
    mutable uint64_t uses = 0;
    // Every line with its runs, made on first use (again when a growing layout has more lines).
    mutable std::optional<std::vector<TextLine>> all;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        for (auto& [block, kept] : shaped)
            g_object_unref(kept.layout);
    }

    const std::string& pangoText() const { return laidOut.empty() ? text.string() : laidOut; }
    size_t toIndex(size_t byte) const
    {
        if (indexAtByte.empty())
            return 0;
        return indexAtByte[std::min(byte, indexAtByte.size() - 1)];
    }
    int toByte(size_t index) const { return static_cast<int>(text.byteOffset(index)); }
    // The first span that ends after `byte`.
    std::vector<Span>::const_iterator spanAt(uint32_t byte) const
    {
        return std::upper_bound(
            spans.begin(), spans.end(), byte, [](uint32_t b, const Span& span) { return b < span.end; });
    }

    // A pango layout of the bytes [start, end) of the text, set up as the whole text is; without
    // colours it is only for finding lines.
    PangoLayout* makeLayout(uint32_t start, uint32_t end, bool withColours = true) const
    {
        auto& engine = detail::TextEngine::shared();
        PangoLayout* layout = pango_layout_new(engine.context());
        pango_layout_set_font_description(layout, engine.description(endFont));
        // A stretch without a font has the text layout's default. Every attribute costs pango time
        // in each paragraph it covers: one font attribute goes over each stretch of one font, none
        // over the layout's own.
        const Font plain = Font::systemFont(12);
        PangoAttrList* list = pango_attr_list_new();
        const Font* font = nullptr;
        guint fontStart = 0;
        auto endFontStretch = [&](guint at) {
            if (!font || *font == endFont || fontStart >= at)
                return;
            PangoAttribute* attribute = pango_attr_font_desc_new(engine.description(*font));
            attribute->start_index = fontStart;
            attribute->end_index = at;
            pango_attr_list_insert(list, attribute);
        };
        guint to = 0;
        for (auto span = spanAt(start); span != spans.end() && span->start < end; ++span) {
            guint from = std::max(span->start, start) - start;
            to = std::min(span->end, end) - start;
            if (from >= to)
                continue;
            const Font& spanFont = span->attributes->font ? *span->attributes->font : plain;
            if (!font || !(spanFont == *font)) {
                endFontStretch(from);
                font = &spanFont;
                fontStart = from;
            }
            applyAttributes(list, *span->attributes, from, to, withColours);
        }
        endFontStretch(to);
        detail::noteLaidOutText(end - start);
        pango_layout_set_text(layout, pangoText().data() + start, static_cast<int>(end - start));
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);
        detail::applyParagraphStyle(layout, box, style, lineLimit);
        detail::keepClosingPunctuation(layout, style);
        detail::keepOneBaseline(layout);
        return layout;
    }

    void keep(uint32_t block, PangoLayout* layout, bool withColours) const
    {
        if (auto old = shaped.find(block); old != shaped.end()) {
            g_object_unref(old->second.layout);
            shaped.erase(old);
        }
        Shaped kept;
        kept.layout = layout;
        kept.withColours = withColours;
        for (GSList* node = pango_layout_get_lines_readonly(layout); node; node = node->next)
            kept.lines.push_back(static_cast<PangoLayoutLine*>(node->data));
        kept.used = ++uses;
        shaped.emplace(block, std::move(kept));
        if (shaped.size() <= kKeptBlocks)
            return;
        auto oldest = std::min_element(shaped.begin(), shaped.end(),
            [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        g_object_unref(oldest->second.layout);
        shaped.erase(oldest);
    }

    // `forDrawing`: the line must carry the text's colours. A block shaped again is shaped with them:
    // the lines asked for are mostly about to be drawn.
    PangoLayoutLine* pangoLine(const LineRecord& line, bool forDrawing = false) const
    {
        auto found = shaped.find(line.block);
        const bool withColours = coloured && (forDrawing || found == shaped.end());
        if (found == shaped.end() || (withColours && !found->second.withColours)) {
            const Block& block = blocks[line.block];
            keep(line.block, makeLayout(block.start, block.end, withColours), withColours);
            found = shaped.find(line.block);
        }
        found->second.used = ++uses;
        const auto& lines = found->second.lines;
        return lines[std::min<size_t>(line.number, lines.size() - 1)];
    }

    TextLine textLine(size_t index, bool withRuns) const;
};

TextLine TextLayout::Impl::textLine(size_t index, bool withRuns) const
{
    const LineRecord& record = lines[index];
    TextLine line;
    line.range.location = toIndex(record.start);
    line.range.length = toIndex(record.start + record.length) - line.range.location;
    line.origin = {detail::fromPango(record.x), static_cast<double>(record.baseline) / PANGO_SCALE};
    line.ascent = detail::fromPango(record.ascent);
    line.descent = detail::fromPango(record.descent);
    line.leading = leading;
    line.width = detail::fromPango(record.width);
    if (!withRuns)
        return line;

    PangoLayoutLine* pangoLine = this->pangoLine(record);
    const uint32_t blockStart = blocks[record.block].start;
    const char* blockText = pangoText().data() + blockStart;
    double x = 0;
    for (GSList* node = pangoLine->runs; node; node = node->next) {
        auto* glyphItem = static_cast<PangoGlyphItem*>(node->data);
        PangoItem* item = glyphItem->item;
        PangoGlyphString* glyphs = glyphItem->glyphs;
        double runWidth = detail::fromPango(pango_glyph_string_get_width(glyphs));
        PangoRectangle logical;
        pango_glyph_string_extents(glyphs, item->analysis.font, nullptr, &logical);

        // Split the item where our attributes change, as the platform's glyph runs do.
        const uint32_t itemStart = blockStart + static_cast<uint32_t>(item->offset);
        const uint32_t itemEnd = itemStart + static_cast<uint32_t>(item->length);
        std::vector<uint32_t> cuts{itemStart};
        for (auto span = spanAt(itemStart); span != spans.end() && span->end < itemEnd; ++span)
            cuts.push_back(span->end);
        cuts.push_back(itemEnd);
        const char* itemText = blockText + item->offset;
        // The leading edge of each inner cut, found in one walk over the item's characters: asking
        // pango per cut walks the item each time, which a line of many coloured stretches (links,
        // numbers) makes quadratic.
        std::vector<double> innerOffsets;
        if (cuts.size() > 2) {
            const long chars = g_utf8_strlen(itemText, item->length);
            std::vector<int> widths(static_cast<size_t>(chars));
            pango_glyph_string_get_logical_widths(
                glyphs, itemText, item->length, item->analysis.level, widths.data());
            int64_t before = 0;
            size_t c = 1;
            const char* at = itemText;
            for (long i = 0; i <= chars && c + 1 < cuts.size(); ++i) {
                const auto byte = itemStart + static_cast<uint32_t>(at - itemText);
                while (c + 1 < cuts.size() && cuts[c] <= byte) {
                    const double edge = detail::fromPango(static_cast<int>(before));
                    innerOffsets.push_back(item->analysis.level % 2 ? runWidth - edge : edge);
                    ++c;
                }
                if (i == chars)
                    break;
                before += widths[static_cast<size_t>(i)];
                at = g_utf8_next_char(at);
            }
        }
        auto offsetOf = [&](size_t cut) {
            if (cut == 0)
                return item->analysis.level % 2 ? runWidth : 0.0;
            if (cut + 1 == cuts.size() || cut > innerOffsets.size())
                return item->analysis.level % 2 ? 0.0 : runWidth;
            return innerOffsets[cut - 1];
        };
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
            TextRun run;
            run.range.location = toIndex(cuts[c]);
            run.range.length = toIndex(cuts[c + 1]) - run.range.location;
            run.attributes = text.attributesAt(run.range.location);
            double a = offsetOf(c), b = offsetOf(c + 1);
            run.x = x + std::min(a, b);
            run.width = std::abs(b - a);
            if (run.attributes.attachment) {
                const Rect& bounds = run.attributes.attachment->bounds;
                run.ascent = bounds.height() + bounds.y();
                run.descent = -bounds.y();
            } else if (run.attributes.inlineBox) {
                run.ascent = run.attributes.inlineBox->ascent;
                run.descent = run.attributes.inlineBox->descent;
            } else {
                run.ascent = detail::fromPango(-logical.y);
                run.descent = detail::fromPango(logical.y + logical.height);
            }
            line.runs.push_back(std::move(run));
        }
        x += runWidth;
    }
    return line;
}

struct TextLayoutBuilder::State {
    std::shared_ptr<TextLayout::Impl> impl;
    size_t at = 0; // the next byte to lay out
    int64_t y = 0; // pango units: the top of the next line
    int spacing = 0;
    bool done = false;
    bool clipped = false; // lines were left out for the box's height or the line limit
    // Long paragraphs go in pieces (only where lines wrap and nothing is ellipsized).
    bool pieces = false;
    size_t longEnd = 0; // the end of the long paragraph being laid out, 0 for none
    // Blocks by a hash of their bytes and attributes: one that equals an earlier block takes its
    // lines instead of being laid out again.
    bool reuse = false;
    // Made to be drawn: a coloured first block is shaped with its colours.
    bool toDraw = false;
    std::unordered_map<uint64_t, std::vector<uint32_t>> seen;

    uint64_t hashOf(uint32_t start, uint32_t end, bool piece, bool last) const;
    bool sameAs(const Block& block, uint32_t start, uint32_t end, bool piece, bool last) const;
    // Adds a block's lines (relative to its top) while they fit; false once a line did not.
    bool add(Block block, const std::vector<LineRecord>& lines);
    // Lays out the next block; false once a line did not fit.
    bool layOutBlock();
    void finish();
};

uint64_t TextLayoutBuilder::State::hashOf(uint32_t start, uint32_t end, bool piece, bool last) const
{
    const std::string& text = impl->pangoText();
    uint64_t hash = std::hash<std::string_view>()(std::string_view(text).substr(start, end - start));
    hash = hashMix(hash, (piece ? 2 : 0) | (last ? 1 : 0));
    for (auto span = impl->spanAt(start); span != impl->spans.end() && span->start < end; ++span) {
        hash = hashMix(hash, std::max(span->start, start) - start);
        hash = hashMix(hash, reinterpret_cast<uintptr_t>(span->attributes));
    }
    return hash;
}

bool TextLayoutBuilder::State::sameAs(
    const Block& block, uint32_t start, uint32_t end, bool piece, bool last) const
{
    if (block.end - block.start != end - start || block.piece != piece || block.last != last)
        return false;
    const std::string& text = impl->pangoText();
    if (std::memcmp(text.data() + block.start, text.data() + start, end - start) != 0)
        return false;
    auto a = impl->spanAt(block.start);
    auto b = impl->spanAt(start);
    for (; a != impl->spans.end() && a->start < block.end; ++a, ++b) {
        if (b == impl->spans.end() || b->start >= end || a->attributes != b->attributes
            || std::max(a->start, block.start) - block.start != std::max(b->start, start) - start
            || std::min(a->end, block.end) - block.start != std::min(b->end, end) - start)
            return false;
    }
    return b == impl->spans.end() || b->start >= end;
}

bool TextLayoutBuilder::State::add(Block block, const std::vector<LineRecord>& lines)
{
    auto& out = impl->lines;
    block.top = y;
    block.firstLine = static_cast<uint32_t>(out.size());
    const uint32_t index = static_cast<uint32_t>(impl->blocks.size());
    bool fits = true;
    for (LineRecord line : lines) {
        line.block = index;
        line.baseline += y;
        bool pastLimit = impl->lineLimit > 0 && out.size() >= static_cast<size_t>(impl->lineLimit);
        // A small tolerance: heights computed by callers from the same metrics must fit.
        bool pastHeight = impl->box.height > 0
            && static_cast<double>(line.bottom()) / PANGO_SCALE > impl->box.height + 1e-4;
        if (pastLimit || pastHeight) {
            fits = false;
            break;
        }
        impl->tallestLine = std::max<int64_t>(impl->tallestLine, line.ascent + line.descent);
        out.push_back(line);
    }
    block.lineCount = static_cast<uint32_t>(out.size()) - block.firstLine;
    if (block.lineCount > 0)
        y = out.back().bottom() + spacing;
    clipped = clipped || !fits;
    impl->truncated = impl->truncated || !fits || block.ellipsized;
    impl->linesLeftOut = impl->linesLeftOut || !fits;
    impl->blocks.push_back(block);
    at = block.next;
    return fits;
}

bool TextLayoutBuilder::State::layOutBlock()
{
    const std::string& text = impl->pangoText();
    const size_t size = text.size();
    const uint32_t start = static_cast<uint32_t>(at);
    size_t end = at;
    bool piece = false;
    if (longEnd <= at) {
        longEnd = 0;
        size_t paragraphs = 0;
        while (end < size) {
            int delimiter = 0, next = 0;
            pango_find_paragraph_boundary(text.data() + end, static_cast<int>(size - end), &delimiter, &next);
            size_t paragraphEnd = end + static_cast<size_t>(next);
            if (pieces && paragraphEnd - end > kPieceBytes) {
                // A long paragraph starts a block of its own.
                if (end == at)
                    longEnd = paragraphEnd;
                break;
            }
            end = paragraphEnd;
            if (end - at >= kBlockBytes || ++paragraphs >= kBlockParagraphs)
                break;
        }
    }
    if (longEnd > at) {
        end = at + kPieceBytes;
        if (end >= longEnd) {
            end = longEnd;
            longEnd = 0;
        } else {
            while (end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                --end;
            piece = true;
        }
    }
    const bool last = end >= size;

    Block block;
    block.start = start;
    block.end = static_cast<uint32_t>(end);
    block.piece = piece;
    block.last = last;
    uint64_t hash = 0;
    if (reuse) {
        hash = hashOf(block.start, block.end, piece, last);
        for (uint32_t earlier : seen[hash]) {
            const Block& same = impl->blocks[earlier];
            if (!sameAs(same, block.start, block.end, piece, last))
                continue;
            std::vector<LineRecord> lines(
                impl->lines.begin() + same.firstLine, impl->lines.begin() + same.firstLine + same.lineCount);
            for (LineRecord& line : lines) {
                line.baseline -= same.top;
                line.start = line.start - same.start + block.start;
            }
            block.next = same.next - same.start + block.start;
            block.ellipsized = same.ellipsized;
            return add(block, lines);
        }
    }

    const bool kept = impl->shaped.size() < (impl->coloured ? 1 : kKeptBlocks);
    const bool withColours = kept && impl->coloured && toDraw;
    PangoLayout* layout = impl->makeLayout(block.start, block.end, withColours);
    spacing = pango_layout_get_spacing(layout);
    std::vector<LineRecord> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    uint32_t number = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        PangoLayoutLine* pangoLine = pango_layout_iter_get_line_readonly(iter);
        LineRecord line;
        line.number = number++;
        line.start = block.start + static_cast<uint32_t>(pangoLine->start_index);
        line.length = static_cast<uint32_t>(pangoLine->length);
        line.baseline = pango_layout_iter_get_baseline(iter);
        line.x = logical.x;
        line.width = logical.width;
        line.ascent = static_cast<int32_t>(line.baseline - logical.y);
        line.descent = static_cast<int32_t>(logical.y + logical.height - line.baseline);
        PangoAlignment alignment = pango_layout_get_alignment(layout);
        if (alignment != PANGO_ALIGN_CENTER && pango_layout_get_auto_dir(layout)
            && pangoLine->resolved_dir == PANGO_DIRECTION_RTL)
            alignment = alignment == PANGO_ALIGN_LEFT ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
        line.align = alignment == PANGO_ALIGN_CENTER ? 1 : alignment == PANGO_ALIGN_RIGHT ? 2 : 0;
        lines.push_back(line);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    block.next = block.end;
    if (piece && lines.size() > 1) {
        // The piece's last line may go on past the piece: it starts the next block.
        block.next = lines.back().start;
        lines.pop_back();
    } else if (!last && lines.size() > 1 && lines.back().length == 0 && lines.back().start == block.end) {
        // The empty line after the block's final line break is the next block's first line.
        lines.pop_back();
    }
    block.ellipsized = pango_layout_is_ellipsized(layout);
    // A coloured text keeps only its first block's shape (enough for a one-block text's runs and
    // carets): a long one would hold the shapes of blocks that are mostly only measured, and
    // holding them costs more than shaping the few that are asked for again.
    if (kept)
        impl->keep(static_cast<uint32_t>(impl->blocks.size()), layout, !impl->coloured || withColours);
    else
        g_object_unref(layout);
    if (reuse)
        seen[hash].push_back(static_cast<uint32_t>(impl->blocks.size()));
    return add(block, lines);
}

void TextLayoutBuilder::State::finish()
{
    done = true;
    seen.clear();
    auto& lines = impl->lines;
    if (lines.empty())
        return;
    int64_t widest = 0;
    for (const LineRecord& line : lines)
        widest = std::max<int64_t>(widest, line.width);
    // Without a width pango aligns a block's lines within that block's widest line: align them
    // within the widest of all.
    if (impl->box.width <= 0 && impl->blocks.size() > 1) {
        for (LineRecord& line : lines)
            line.x = line.align == 1 ? static_cast<int32_t>((widest - line.width) / 2)
                : line.align == 2    ? static_cast<int32_t>(widest - line.width)
                                     : 0;
    }

    const auto count = static_cast<double>(lines.size());
    const bool aligned
        = impl->style.alignment == TextAlignment::Center || impl->style.alignment == TextAlignment::Right;
    if (!clipped && !aligned) {
        // Pango's own extents of the whole text.
        int64_t left = lines.front().x, right = lines.front().x + lines.front().width;
        for (const LineRecord& line : lines) {
            left = std::min<int64_t>(left, line.x);
            right = std::max<int64_t>(right, line.x + line.width);
        }
        double height = static_cast<double>(lines.back().bottom() - lines.front().top()) / PANGO_SCALE;
        impl->size = {static_cast<double>(right - left) / PANGO_SCALE, height + impl->leading * count};
        return;
    }
    // The widest line; the lines' boxes with the spacing between them.
    Size size{static_cast<double>(widest) / PANGO_SCALE, 0};
    for (const LineRecord& line : lines)
        size.height += detail::fromPango(line.ascent) + detail::fromPango(line.descent) + impl->leading;
    size.height += std::max(0.0, impl->style.lineSpacing) * (count - 1);
    impl->size = size;
}

TextLayoutBuilder::TextLayoutBuilder(AttributedString text, Size box, int lineLimit, bool toDraw)
    : state_(std::make_unique<State>())
{
    auto impl = std::make_shared<TextLayout::Impl>();
    impl->text = std::move(text);
    impl->box = box;
    impl->lineLimit = lineLimit;
    const std::string& string = impl->text.string();

    // The text is valid UTF-8: a byte that is no continuation byte starts a character, of two
    // UTF-16 units when it starts four bytes.
    impl->indexAtByte.resize(string.size() + 1);
    {
        uint32_t index = 0, start = 0;
        for (size_t i = 0; i < string.size(); ++i) {
            const auto byte = static_cast<unsigned char>(string[i]);
            if ((byte & 0xC0) != 0x80) {
                start = index;
                index += byte >= 0xF0 ? 2 : 1;
            }
            impl->indexAtByte[i] = start;
        }
        impl->indexAtByte[string.size()] = index;
    }

    const TextAttributes& first = impl->text.attributesAt(0);
    impl->style = first.paragraphStyle.value_or(ParagraphStyle{});
    impl->leading = detail::TextEngine::shared().metrics(first.font.value_or(Font::systemFont(12))).leading;
    if (!impl->text.empty())
        impl->endFont = impl->text.attributesAt(impl->text.length() - 1).font.value_or(Font::systemFont(12));

    // A blank that carries an inline box stands for an object: pango would let it hang past the
    // line's end like white space, so a row of boxes never wrapped. It is laid out as a character
    // that is not white space (of the same length; the box replaces its glyph).
    size_t byte = 0, index = 0;
    auto byteOf = [&](size_t at) {
        byte += base::utf8OffsetForUtf16(std::string_view(string).substr(byte), at - index);
        index = at;
        return static_cast<uint32_t>(byte);
    };
    for (const AttributedString::Run& run : impl->text.runs()) {
        const uint32_t start = byteOf(run.range.location);
        const uint32_t end = byteOf(run.range.end());
        impl->spans.push_back({start, end, run.attributes});
        impl->coloured = impl->coloured || run.attributes->foregroundColor;
        if (run.attributes->inlineBox) {
            for (uint32_t byte = start; byte < end; ++byte) {
                if (string[byte] == ' ') {
                    if (impl->laidOut.empty())
                        impl->laidOut = string;
                    impl->laidOut[byte] = '*';
                }
            }
        }
    }

    const ParagraphStyle& style = impl->style;
    state_->pieces
        = style.lineBreakMode != LineBreakMode::Clip && box.width > 0 && !isTruncating(style.lineBreakMode);
    state_->reuse = string.size() > kBlockBytes;
    state_->toDraw = toDraw;
    state_->impl = std::move(impl);
    if (string.empty())
        state_->finish();
}

TextLayoutBuilder::~TextLayoutBuilder() = default;
TextLayoutBuilder::TextLayoutBuilder(TextLayoutBuilder&&) noexcept = default;
TextLayoutBuilder& TextLayoutBuilder::operator=(TextLayoutBuilder&&) noexcept = default;

bool TextLayoutBuilder::layOut(size_t bytes)
{
    State& state = *state_;
    const size_t from = state.at;
    while (!state.done) {
        if (state.at >= state.impl->pangoText().size() || !state.layOutBlock())
            state.finish();
        else if (state.at - from >= bytes)
            break;
    }
    return state.done;
}

bool TextLayoutBuilder::layOutTo(double y)
{
    State& state = *state_;
    auto reached = [&] {
        const auto& lines = state.impl->lines;
        return !lines.empty() && static_cast<double>(lines.back().bottom()) / PANGO_SCALE >= y;
    };
    while (!state.done && !reached()) {
        if (state.at >= state.impl->pangoText().size() || !state.layOutBlock())
            state.finish();
    }
    return state.done;
}

bool TextLayoutBuilder::isDone() const
{
    return state_->done;
}

TextLayout TextLayoutBuilder::layout()
{
    while (!layOut(SIZE_MAX)) { }
    return TextLayout(state_->impl);
}

TextLayout TextLayoutBuilder::layoutSoFar() const
{
    return TextLayout(state_->impl);
}

TextLayout::TextLayout()
    : impl_(std::make_shared<Impl>())
{
}

TextLayout::~TextLayout() = default;

TextLayout::TextLayout(std::shared_ptr<const Impl> impl)
    : impl_(std::move(impl))
{
}

TextLayout::TextLayout(AttributedString text, Size box, int lineLimit)
    : TextLayout(TextLayoutBuilder(std::move(text), box, lineLimit).layout())
{
}

const AttributedString& TextLayout::text() const
{
    return impl_->text;
}

Size TextLayout::box() const
{
    return impl_->box;
}

const std::vector<TextLine>& TextLayout::lines() const
{
    if (!impl_->all || impl_->all->size() != impl_->lines.size()) {
        std::vector<TextLine> all;
        all.reserve(impl_->lines.size());
        for (size_t i = 0; i < impl_->lines.size(); ++i)
            all.push_back(impl_->textLine(i, true));
        impl_->all = std::move(all);
    }
    return *impl_->all;
}

size_t TextLayout::lineCount() const
{
    return impl_->lines.size();
}

TextLine TextLayout::line(size_t index, bool withRuns) const
{
    if (index >= impl_->lines.size())
        return {};
    if (withRuns && impl_->all && index < impl_->all->size())
        return (*impl_->all)[index];
    return impl_->textLine(index, withRuns);
}

std::pair<size_t, size_t> TextLayout::linesBetween(double top, double bottom) const
{
    const auto& lines = impl_->lines;
    auto first = std::partition_point(lines.begin(), lines.end(),
        [top](const LineRecord& line) { return static_cast<double>(line.bottom()) / PANGO_SCALE < top; });
    auto end = std::partition_point(first, lines.end(),
        [bottom](const LineRecord& line) { return static_cast<double>(line.top()) / PANGO_SCALE <= bottom; });
    return {static_cast<size_t>(first - lines.begin()), static_cast<size_t>(end - lines.begin())};
}

size_t TextLayout::linesWithin(double height) const
{
    const auto& lines = impl_->lines;
    if (!(height > 0))
        return lines.size();
    auto end = std::partition_point(lines.begin(), lines.end(), [height](const LineRecord& line) {
        return static_cast<double>(line.bottom()) / PANGO_SCALE <= height + 1e-4;
    });
    return static_cast<size_t>(end - lines.begin());
}

Size TextLayout::size() const
{
    return impl_->size;
}

bool TextLayout::isTruncated() const
{
    return impl_->truncated;
}

bool TextLayout::isEllipsized() const
{
    return impl_->truncated && !impl_->linesLeftOut;
}

double TextLayout::offsetForIndex(size_t line, size_t index) const
{
    if (line >= impl_->lines.size())
        return 0;
    const LineRecord& record = impl_->lines[line];
    TextLine textLine = impl_->textLine(line, false);
    index = std::clamp(index, textLine.range.location, textLine.range.end());
    int x = 0;
    pango_layout_line_index_to_x(impl_->pangoLine(record),
        impl_->toByte(index) - static_cast<int>(impl_->blocks[record.block].start), FALSE, &x);
    return detail::fromPango(x);
}

size_t TextLayout::indexForPosition(size_t line, double x) const
{
    if (line >= impl_->lines.size())
        return 0;
    const LineRecord& record = impl_->lines[line];
    int byte = 0, trailing = 0;
    pango_layout_line_x_to_index(impl_->pangoLine(record), detail::toPango(x), &byte, &trailing);
    const std::string& string = impl_->text.string();
    const char* p = string.data() + impl_->blocks[record.block].start + byte;
    // `trailing` counts characters past the one found: the caret goes after them.
    if (trailing > 0)
        p = g_utf8_offset_to_pointer(p, trailing);
    size_t index = impl_->toIndex(static_cast<size_t>(p - string.data()));
    TextLine textLine = impl_->textLine(line, false);
    return std::clamp(index, textLine.range.location, textLine.range.end());
}

std::optional<size_t> TextLayout::characterIndexAt(Point point) const
{
    auto [first, end] = linesBetween(point.y, point.y);
    for (size_t i = first; i < end; ++i) {
        TextLine line = impl_->textLine(i, false);
        if (point.y < line.top() || point.y >= line.bottom())
            continue;
        double x = point.x - line.origin.x;
        if (x < 0 || x >= line.width)
            return std::nullopt;
        const LineRecord& record = impl_->lines[i];
        int byte = 0, trailing = 0;
        if (!pango_layout_line_x_to_index(impl_->pangoLine(record), detail::toPango(x), &byte, &trailing))
            return std::nullopt;
        size_t index = impl_->toIndex(impl_->blocks[record.block].start + static_cast<size_t>(byte));
        if (index >= line.range.end())
            return std::nullopt;
        return index;
    }
    return std::nullopt;
}

std::optional<size_t> TextLayout::lineForIndex(size_t index) const
{
    const auto& lines = impl_->lines;
    // The last line that starts at or before the index.
    auto after = std::partition_point(lines.begin(), lines.end(),
        [&](const LineRecord& line) { return impl_->toIndex(line.start) <= index; });
    if (after == lines.begin())
        return std::nullopt;
    size_t i = static_cast<size_t>(after - lines.begin()) - 1;
    TextLine line = impl_->textLine(i, false);
    if (index < line.range.end() || (i + 1 == lines.size() && index == line.range.end()))
        return i;
    return std::nullopt;
}

void TextLayout::draw(cairo_t* cairo, Point origin, size_t lineCount) const
{
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cairo, &left, &top, &right, &bottom);
    // Glyphs may reach a little past their line's box.
    const double margin = static_cast<double>(impl_->tallestLine) / PANGO_SCALE;
    auto [first, end] = linesBetween(top - origin.y - margin, bottom - origin.y + margin);
    end = std::min(end, lineCount);
    for (size_t i = first; i < end; ++i) {
        const LineRecord& line = impl_->lines[i];
        cairo_move_to(cairo, origin.x + detail::fromPango(line.x),
            origin.y + static_cast<double>(line.baseline) / PANGO_SCALE);
        pango_cairo_show_layout_line(cairo, impl_->pangoLine(line, true));
    }
}

} // namespace gfx
