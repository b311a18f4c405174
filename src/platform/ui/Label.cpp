#include "ui/Label.h"

#include "base/Text.h"
#include "base/Utf16.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// What measuring takes: a label of any number of lines wraps all of its text where drawing truncates
// it at the frame's bottom.
gfx::TextOptions measuring(gfx::TextOptions options)
{
    if (options.lineLimit == 0 && gfx::isTruncating(options.lineBreakMode))
        options.lineBreakMode = gfx::LineBreakMode::WordWrap;
    return options;
}

} // namespace

Label::Label(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void Label::changed()
{
    cachedWidth_ = -1;
    cutKnown_ = false;
    setNeedsDisplay();
}

void Label::setText(std::string text)
{
    if (!attributed_ && text_ == text)
        return;
    text_ = std::move(text);
    attributed_.reset();
    changed();
}

void Label::setAttributedText(std::optional<gfx::AttributedString> text)
{
    attributed_ = std::move(text);
    // Its characters are not copied: text() gives the attributed text's own.
    text_.clear();
    changed();
}

std::string Label::takeText()
{
    if (attributed_)
        return attributed_->string();
    std::string taken = std::move(text_);
    text_.clear();
    cachedWidth_ = -1;
    cutKnown_ = false;
    return taken;
}

void Label::setCharacterLimit(size_t characters)
{
    characterLimit_ = characters;
    changed();
}

void Label::cutIfLong() const
{
    if (cutKnown_)
        return;
    cutKnown_ = true;
    cut_.reset();
    cutAttributed_.reset();
    // A label of a few lines lays out no more than those lines could ever show.
    size_t limit = characterLimit_;
    if (lines_ > 0)
        limit = limit == 0 ? gfx::shownCharacters(lines_) : std::min(limit, gfx::shownCharacters(lines_));
    const std::string& whole = text();
    if (attributed_) {
        // No more bytes than the limit: no more characters either.
        if (limit != 0 && whole.size() > limit) {
            const std::string_view head = base::utf8Head(whole, limit);
            if (head.size() < whole.size())
                cutAttributed_ = attributed_->substring({0, base::utf16OffsetForUtf8(whole, head.size())});
        }
        markCutLines();
        return;
    }
    if (limit == 0 || whole.size() <= limit)
        return;
    if (lines_ == 1 && breakMode_ == gfx::LineBreakMode::TruncateHead) {
        if (const std::string_view tail = base::utf8Tail(whole, limit); tail.size() < whole.size())
            cut_ = std::string(tail);
    } else if (lines_ == 1 && breakMode_ == gfx::LineBreakMode::TruncateMiddle) {
        // The ellipsis falls between the two halves, where the cut is.
        const std::string_view head = base::utf8Head(whole, limit / 2);
        const std::string_view tail = base::utf8Tail(whole, limit - limit / 2);
        if (head.size() + tail.size() < whole.size())
            cut_ = std::string(head).append(tail);
    } else if (const gfx::CutText head = gfx::cutForLayout(whole, limit); head.cut) {
        // Lines cut short by the limit end in an ellipsis; one line cut this long cannot show its end.
        cut_ = lines_ != 1 ? head.shown() : std::string(head.head);
    }
}

void Label::markCutLines() const
{
    // A label of a few lines ends a longer attributed text as it ends its own: with the label's
    // ellipsis on its last line, not with lines left out unmarked, unless the text truncates by itself.
    if (lines_ <= 0 || !gfx::isTruncating(breakMode_))
        return;
    const gfx::AttributedString& shown = cutAttributed_ ? *cutAttributed_ : *attributed_;
    if (shown.empty())
        return;
    gfx::ParagraphStyle style = shown.attributesAt(0).paragraphStyle.value_or(gfx::ParagraphStyle{});
    if (gfx::isTruncating(style.lineBreakMode) || style.lineBreakMode == gfx::LineBreakMode::Clip)
        return;
    style.lineBreakMode = breakMode_;
    gfx::AttributedString marked = shown;
    marked.addParagraphStyle(style, {0, marked.length()});
    cutAttributed_ = std::move(marked);
}

std::string_view Label::laidOutText() const
{
    if (attributed_)
        return laidOutAttributedText().string();
    cutIfLong();
    return cut_ ? std::string_view(*cut_) : std::string_view(text_);
}

const gfx::AttributedString& Label::laidOutAttributedText() const
{
    cutIfLong();
    return cutAttributed_ ? *cutAttributed_ : *attributed_;
}

void Label::setFont(const gfx::Font& font)
{
    font_ = font;
    changed();
}

void Label::setTextColor(const Color& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(gfx::TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    lines_ = lines < 0 ? 0 : lines;
    changed();
}

void Label::setLineBreakMode(gfx::LineBreakMode mode)
{
    breakMode_ = mode;
    changed();
}

gfx::TextOptions Label::options() const
{
    gfx::TextOptions o;
    o.lineBreakMode = breakMode_;
    o.lineLimit = lines_;
    o.alignment = alignment_;
    // One line wraps nothing, whatever the break mode says.
    if (lines_ == 1 && !gfx::isTruncating(breakMode_))
        o.lineBreakMode = gfx::LineBreakMode::Clip;
    return o;
}

gfx::Font Label::fittedFont() const
{
    if (!adjustsFontSizeToFitWidth || lines_ != 1 || text_.empty() || attributed_)
        return font_;
    return gfx::shrunkToFit(laidOutText(), font_, bounds().width(), minimumScaleFactor);
}

Size Label::measure(double width) const
{
    if (width == cachedWidth_)
        return cachedSize_;
    Size s;
    if (attributed_)
        s = gfx::measureAttributedText(laidOutAttributedText(), {width, 0}, lines_);
    else if (!text_.empty())
        s = gfx::measureText(laidOutText(), font_, {width, 0}, measuring(options()));
    cachedWidth_ = width;
    cachedSize_ = s;
    return s;
}

Size Label::measureFitted(double width) const
{
    const gfx::Font fitted = fittedFont();
    if (fitted.pointSize() == font_.pointSize())
        return measure(width);
    return gfx::measureText(laidOutText(), fitted, {width, 0}, measuring(options()));
}

Size Label::sizeThatFits(Size size) const
{
    double width = size.width > 0 ? size.width : 0;
    if (lines_ == 1)
        width = 0;
    Size s = measure(width);
    return {std::ceil(s.width), std::ceil(s.height)};
}

Label::Placement Label::place(const Rect& rect) const
{
    Size s = measureFitted(rect.width());
    double height = std::min(s.height, rect.height());
    // A label lower than its first line still shows that line, centred and cut at its edges, as a
    // phone's label does.
    double firstLine = std::min(s.height, fittedFont().lineHeight());
    if (!attributed_ && s.height > height) {
        // The font's own line height is too low for scripts a fallback font draws (Tibetan).
        gfx::TextOptions oneLine = options();
        oneLine.lineLimit = 1;
        firstLine = gfx::measureText(laidOutText(), fittedFont(), {rect.width(), 0}, oneLine).height;
    }
    if (attributed_)
        firstLine = s.height > height
            ? gfx::measureAttributedText(laidOutAttributedText(), {rect.width(), 0}, 1).height
            : height;
    const bool overflows = firstLine > height;
    height = std::max(height, firstLine);
    double top = rect.y() + (rect.height() - height) / 2;
    if (overflows && !attributed_ && s.height <= firstLine) {
        // A line taller than the label (a script whose font keeps deep room below its letters, such as
        // Tibetan) is centred by its letters, not by its line, which would leave them at the top.
        gfx::TextOptions oneLine = options();
        oneLine.lineLimit = 1;
        const Rect ink = gfx::fitText(laidOutText(), fittedFont(), {rect.width(), 0}, oneLine).ink;
        if (!ink.isEmpty())
            top = rect.midY() - ink.midY();
    } else if (centresLetters && !attributed_ && lines_ == 1) {
        if (const auto letters = gfx::letterCentredTop(laidOutText(), fittedFont(), rect, options()))
            top = *letters;
    }
    return {Rect(rect.x(), top, rect.width(), std::ceil(height) + 1), overflows};
}

void Label::drawRect(gfx::Painter& painter, const Rect& rect)
{
    if (text().empty())
        return;
    const Placement placed = place(rect);
    const Rect& box = placed.box;
    // Only a clip needs the whole state saved; else the colour is put back.
    const Color colour = painter.fillColor();
    if (placed.clipped) {
        painter.save();
        painter.clipToRect(rect);
    }
    if (attributed_) {
        painter.setFillColor(textColor_);
        // Drawn with the lines it was measured with: a truncating text ends on its last line.
        painter.drawAttributedText(laidOutAttributedText(), box, lines_);
    } else {
        painter.setFillColor(highlighted && highlightedTextColor ? *highlightedTextColor : textColor_);
        painter.drawText(laidOutText(), box, fittedFont(), options());
    }
    if (placed.clipped)
        painter.restore();
    else
        painter.setFillColor(colour);
}

std::optional<View::DrawnText> Label::drawnText() const
{
    // Text in a clear colour shows nothing (a title kept for its size while another view shows it).
    const Color& colour = highlighted && highlightedTextColor ? *highlightedTextColor : textColor_;
    if (text().empty() || (!attributed_ && colour.alpha <= 0))
        return std::nullopt;
    const Rect& rect = bounds();
    const Placement placed = place(rect);
    const gfx::TextFit fit = attributed_
        ? gfx::fitAttributedText(laidOutAttributedText(), placed.box.size, lines_)
        : gfx::fitText(laidOutText(), fittedFont(), placed.box.size, options());
    DrawnText drawn{text(), fit.ink.offsetBy(placed.box.x(), placed.box.y()), fit.cut, fit.ellipsized};
    if (placed.clipped) {
        // Letters reaching past an edge are cut there.
        if (fit.overhangs || drawn.ink.minY() < rect.minY() - 0.5 || drawn.ink.maxY() > rect.maxY() + 0.5) {
            drawn.cut = true;
            drawn.ellipsized = false;
        }
        drawn.ink = drawn.ink.intersection(rect);
    }
    return drawn;
}

} // namespace ui
