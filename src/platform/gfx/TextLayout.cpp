#include "gfx/TextLayout.h"

#include "gfx/TextEngine.h"

#include <algorithm>

namespace gfx {

struct TextLayout::Impl {
    AttributedString text;
    Size box;
    PangoLayout* layout = nullptr;
    std::vector<PangoLayoutLine*> pangoLines; // owned by the layout, one per kept line
    std::vector<TextLine> lines;
    Size size;
    bool truncated = false;
    // UTF-16 index of every byte offset of the text (and of its end).
    std::vector<uint32_t> indexAtByte;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        if (layout)
            g_object_unref(layout);
    }

    size_t toIndex(int byte) const
    {
        if (byte <= 0 || indexAtByte.empty())
            return 0;
        return indexAtByte[std::min(static_cast<size_t>(byte), indexAtByte.size() - 1)];
    }
    int toByte(size_t index) const { return static_cast<int>(text.byteOffset(index)); }
};

namespace {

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

void applyAttributes(PangoAttrList* list, const TextAttributes& attributes, guint start, guint end)
{
    auto add = [&](PangoAttribute* attribute) {
        attribute->start_index = start;
        attribute->end_index = end;
        pango_attr_list_insert(list, attribute);
    };
    if (attributes.font)
        add(pango_attr_font_desc_new(detail::TextEngine::shared().description(*attributes.font)));
    if (attributes.foregroundColor) {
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

} // namespace

TextLayout::TextLayout()
    : impl_(std::make_shared<Impl>())
{
}

TextLayout::~TextLayout() = default;

TextLayout::TextLayout(const AttributedString& text, Size box, int lineLimit)
{
    auto impl = std::make_shared<Impl>();
    impl->text = text;
    impl->box = box;
    const std::string& string = impl->text.string();

    impl->indexAtByte.assign(string.size() + 1, 0);
    {
        size_t index = 0;
        for (size_t i = 0; i < string.size();) {
            char32_t codePoint = 0;
            size_t length = base::utf8::decode(string, i, codePoint);
            for (size_t k = 0; k < length; ++k)
                impl->indexAtByte[i + k] = static_cast<uint32_t>(index);
            index += codePoint >= 0x10000 ? 2 : 1;
            i += length;
        }
        impl->indexAtByte[string.size()] = static_cast<uint32_t>(index);
    }

    auto& engine = detail::TextEngine::shared();
    const TextAttributes& first = text.attributesAt(0);
    Font baseFont = first.font.value_or(Font::systemFont(12));
    ParagraphStyle style = first.paragraphStyle.value_or(ParagraphStyle{});

    impl->layout = pango_layout_new(engine.context());
    pango_layout_set_font_description(impl->layout, engine.description(Font::systemFont(12)));
    PangoAttrList* list = pango_attr_list_new();
    std::vector<size_t> boundaries; // byte offsets where our runs start
    // A blank that carries an inline box stands for an object: pango would let it hang past the
    // line's end like white space, so a row of boxes never wrapped. It is laid out as a character
    // that is not white space (of the same length; the box replaces its glyph).
    std::string laidOut;
    for (const AttributedString::Run& run : text.runs()) {
        guint start = static_cast<guint>(impl->toByte(run.range.location));
        guint end = static_cast<guint>(impl->toByte(run.range.end()));
        boundaries.push_back(start);
        if (start < end)
            applyAttributes(list, *run.attributes, start, end);
        if (run.attributes->inlineBox) {
            for (guint byte = start; byte < end; ++byte) {
                if (string[byte] == ' ') {
                    if (laidOut.empty())
                        laidOut = string;
                    laidOut[byte] = '*';
                }
            }
        }
    }
    const std::string& pangoText = laidOut.empty() ? string : laidOut;
    pango_layout_set_text(impl->layout, pangoText.data(), static_cast<int>(pangoText.size()));
    pango_layout_set_attributes(impl->layout, list);
    pango_attr_list_unref(list);
    detail::applyParagraphStyle(impl->layout, box, style, lineLimit);

    bool clipped = false;
    auto boxes = detail::layoutLines(impl->layout, box.height, lineLimit, &clipped);
    impl->truncated = clipped || pango_layout_is_ellipsized(impl->layout);
    double leading = engine.metrics(baseFont).leading;
    impl->size = detail::measureLayout(impl->layout, box.height, lineLimit, leading, style);

    for (const detail::LineBox& lineBox : boxes) {
        PangoLayoutLine* pangoLine = lineBox.line;
        impl->pangoLines.push_back(pangoLine);
        TextLine line;
        line.range.location = impl->toIndex(pangoLine->start_index);
        line.range.length = impl->toIndex(pangoLine->start_index + pangoLine->length) - line.range.location;
        line.origin = {lineBox.x, lineBox.baseline};
        line.ascent = lineBox.ascent;
        line.descent = lineBox.descent;
        line.leading = leading;
        line.width = lineBox.width;

        double x = 0;
        for (GSList* node = pangoLine->runs; node; node = node->next) {
            auto* glyphItem = static_cast<PangoGlyphItem*>(node->data);
            PangoItem* item = glyphItem->item;
            PangoGlyphString* glyphs = glyphItem->glyphs;
            double runWidth = detail::fromPango(pango_glyph_string_get_width(glyphs));
            PangoRectangle logical;
            pango_glyph_string_extents(glyphs, item->analysis.font, nullptr, &logical);

            // Split the item where our attributes change, as the platform's glyph runs do.
            std::vector<int> cuts{item->offset};
            for (size_t boundary : boundaries) {
                if (static_cast<int>(boundary) > item->offset
                    && static_cast<int>(boundary) < item->offset + item->length)
                    cuts.push_back(static_cast<int>(boundary));
            }
            cuts.push_back(item->offset + item->length);
            const char* itemText = pango_layout_get_text(impl->layout) + item->offset;
            auto offsetOf = [&](int byte) {
                if (byte == item->offset)
                    return item->analysis.level % 2 ? runWidth : 0.0;
                if (byte == item->offset + item->length)
                    return item->analysis.level % 2 ? 0.0 : runWidth;
                int position = 0;
                pango_glyph_string_index_to_x(
                    glyphs, itemText, item->length, &item->analysis, byte - item->offset, FALSE, &position);
                return detail::fromPango(position);
            };
            for (size_t c = 0; c + 1 < cuts.size(); ++c) {
                TextRun run;
                run.range.location = impl->toIndex(cuts[c]);
                run.range.length = impl->toIndex(cuts[c + 1]) - run.range.location;
                run.attributes = text.attributesAt(run.range.location);
                double a = offsetOf(cuts[c]), b = offsetOf(cuts[c + 1]);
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
        impl->lines.push_back(std::move(line));
    }
    impl_ = std::move(impl);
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
    return impl_->lines;
}

Size TextLayout::size() const
{
    return impl_->size;
}

bool TextLayout::isTruncated() const
{
    return impl_->truncated;
}

double TextLayout::offsetForIndex(size_t line, size_t index) const
{
    if (line >= impl_->lines.size())
        return 0;
    const TextLine& textLine = impl_->lines[line];
    index = std::clamp(index, textLine.range.location, textLine.range.end());
    int x = 0;
    pango_layout_line_index_to_x(impl_->pangoLines[line], impl_->toByte(index), FALSE, &x);
    return detail::fromPango(x);
}

size_t TextLayout::indexForPosition(size_t line, double x) const
{
    if (line >= impl_->lines.size())
        return 0;
    int byte = 0, trailing = 0;
    PangoLayoutLine* pangoLine = impl_->pangoLines[line];
    pango_layout_line_x_to_index(pangoLine, detail::toPango(x), &byte, &trailing);
    const std::string& string = impl_->text.string();
    const char* p = string.data() + byte;
    // `trailing` counts characters past the one found: the caret goes after them.
    if (trailing > 0)
        p = g_utf8_offset_to_pointer(p, trailing);
    size_t index = impl_->toIndex(static_cast<int>(p - string.data()));
    return std::clamp(index, impl_->lines[line].range.location, impl_->lines[line].range.end());
}

std::optional<size_t> TextLayout::characterIndexAt(Point point) const
{
    for (size_t i = 0; i < impl_->lines.size(); ++i) {
        const TextLine& line = impl_->lines[i];
        if (point.y < line.top() || point.y >= line.bottom())
            continue;
        double x = point.x - line.origin.x;
        if (x < 0 || x >= line.width)
            return std::nullopt;
        int byte = 0, trailing = 0;
        if (!pango_layout_line_x_to_index(impl_->pangoLines[i], detail::toPango(x), &byte, &trailing))
            return std::nullopt;
        size_t index = impl_->toIndex(byte);
        if (index >= line.range.end())
            return std::nullopt;
        return index;
    }
    return std::nullopt;
}

std::optional<size_t> TextLayout::lineForIndex(size_t index) const
{
    for (size_t i = 0; i < impl_->lines.size(); ++i) {
        const Range& range = impl_->lines[i].range;
        if (index >= range.location
            && (index < range.end() || (i + 1 == impl_->lines.size() && index == range.end())))
            return i;
    }
    return std::nullopt;
}

void TextLayout::draw(cairo_t* cairo, Point origin) const
{
    for (size_t i = 0; i < impl_->lines.size(); ++i) {
        const TextLine& line = impl_->lines[i];
        cairo_move_to(cairo, origin.x + line.origin.x, origin.y + line.origin.y);
        pango_cairo_show_layout_line(cairo, impl_->pangoLines[i]);
    }
}

} // namespace gfx
