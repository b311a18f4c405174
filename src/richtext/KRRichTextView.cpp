#include "richtext/public/KRRichTextView.h"

#include "base/Singleton.h"
#include "gfx/ParagraphStyle.h"
#include "richtext/core/Extention.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <functional>

// A plain string the measure built into rich text: its runs found, for the font and spacing it was
// built in. A view drawing the same string alike takes the measure's text and runs as they stand.
struct KRRichTextBuiltFrom {
    std::string string;
    uint64_t hash = 0;
    gfx::Font font;
    double lineSpace = 0;
    KRRichTextRun::Runs runs;
};

namespace {

// Whether two texts lay out and draw alike: the same characters with the same fonts, colours,
// paragraph styles and boxes over the same ranges, whatever runs they carry.
bool sameLook(const gfx::AttributedString& a, const gfx::AttributedString& b)
{
    if (a.string() != b.string())
        return false;
    const auto runs = a.runs(), others = b.runs();
    if (runs.size() != others.size())
        return false;
    for (size_t i = 0; i < runs.size(); ++i) {
        const gfx::TextAttributes& x = *runs[i].attributes;
        const gfx::TextAttributes& y = *others[i].attributes;
        if (runs[i].range != others[i].range || x.font != y.font || x.foregroundColor != y.foregroundColor
            || x.paragraphStyle != y.paragraphStyle || x.inlineBox != y.inlineBox
            || x.attachment != y.attachment)
            return false;
    }
    return true;
}

uint64_t lookHash(const gfx::AttributedString& text)
{
    uint64_t hash = std::hash<std::string>()(text.string());
    for (const auto& run : text.runs())
        hash = hash * 1099511628211ULL ^ run.range.location;
    return hash;
}

using BuiltFrom = KRRichTextBuiltFrom;

// A few laid-out texts, the one used last at the back. Bounded by count and by the characters they
// hold; the newest stays however long it is.
class LayoutCache {
public:
    static constexpr size_t kEntries = 64;
    static constexpr size_t kBytes = 24 << 20;

    // The layout of a text that looks the same, made for a width from `least` to `most` (the
    // widest such).
    std::shared_ptr<const gfx::TextLayout> find(
        const gfx::AttributedString& text, uint64_t hash, double least, double most)
    {
        auto best = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->hash != hash || it->width < least || it->width > most)
                continue;
            if ((best == entries_.end() || it->width > best->width) && sameLook(it->layout->text(), text))
                best = it;
        }
        if (best == entries_.end())
            return nullptr;
        return use(best).layout;
    }

    // The layout, with its runs, of the plain string built alike, made for a width from `least` to
    // `most` (the widest such).
    struct Built {
        std::shared_ptr<const gfx::TextLayout> layout;
        KRRichTextRun::Runs runs;
    };
    std::optional<Built> findBuilt(
        const std::string& string, const gfx::Font& font, double lineSpace, double least, double most)
    {
        const uint64_t hash = std::hash<std::string>()(string);
        auto best = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const BuiltFrom* from = it->from.get();
            if (!from || from->hash != hash || it->width < least || it->width > most)
                continue;
            if ((best == entries_.end() || it->width > best->width) && from->font == font
                && from->lineSpace == lineSpace && from->string == string)
                best = it;
        }
        if (best == entries_.end())
            return std::nullopt;
        const Entry& used = use(best);
        return Built{used.layout, used.from->runs};
    }

    void add(uint64_t hash, double width, std::shared_ptr<const gfx::TextLayout> layout,
        std::shared_ptr<const BuiltFrom> from = nullptr)
    {
        Entry entry{hash, width, std::move(layout), std::move(from)};
        bytes_ += entry.bytes();
        entries_.push_back(std::move(entry));
        while (entries_.size() > 1 && (entries_.size() > kEntries || bytes_ > kBytes)) {
            bytes_ -= entries_.front().bytes();
            entries_.erase(entries_.begin());
        }
    }

    // Seams for the tests, which start each case from an empty cache and count what it holds.
    void clearForTesting()
    {
        entries_.clear();
        bytes_ = 0;
    }
    size_t sizeForTesting() const { return entries_.size(); }

private:
    struct Entry {
        uint64_t hash;
        double width;
        std::shared_ptr<const gfx::TextLayout> layout;
        std::shared_ptr<const BuiltFrom> from;
        size_t bytes() const { return layout->text().string().size() + (from ? from->string.size() : 0); }
    };
    // Moves the entry to the back, as the one used last.
    const Entry& use(std::vector<Entry>::iterator it)
    {
        Entry used = std::move(*it);
        entries_.erase(it);
        entries_.push_back(std::move(used));
        return entries_.back();
    }
    std::vector<Entry> entries_;
    size_t bytes_ = 0;
};

LayoutCache& layoutCache()
{
    return base::Singleton<LayoutCache>::instance();
}

// An infinite side is no limit.
double limit(double side)
{
    return std::isinf(side) ? 0.0 : side;
}

// The rectangle of the layout's lines that end within `height`, as the measure counts them.
gfx::Rect boundingRect(const gfx::TextLayout& layout, double width, double height, double lineSpace)
{
    size_t count = layout.linesWithin(height);
    // A final line break starts no line of its own.
    if (count > 1 && count == layout.lineCount()) {
        gfx::TextLine last = layout.line(count - 1, false);
        if (last.range.length == 0 && last.range.location == layout.text().length())
            --count;
    }
    if (count == 0)
        return {};
    const gfx::TextLine first = layout.line(0, false);
    if (count == 1)
        return {0, 0, first.width, first.ascent + first.descent + first.leading + lineSpace};
    // The lines' ascent + descent with the spacing between them, read where the layout put them, so
    // the spacing is the one drawn (the engine rounds it to its own units).
    return {0, 0, width, layout.line(count - 1, false).bottom() - first.top()};
}

// What the measure of a text lays out: a text ending in two or more faces is measured with one blank
// after them, one with more faces than fit a line with a slightly larger font. A text measured as it
// stands says what it was built from, so that its view need not build it again.
struct MeasuredText {
    gfx::AttributedString text;
    std::shared_ptr<const BuiltFrom> from;
};

constexpr uint32_t kAllRuns
    = KRRichTextView::RunTypeURL | KRRichTextView::RunTypeEmoji | KRRichTextView::RunTypeTelephone;

MeasuredText measuredText(const gfx::Font& font, const std::string& string, double lineSpace)
{
    std::vector<std::string> pieces;
    Extention::getFaceRange(string, pieces);
    size_t faces = 0;
    for (const std::string& piece : pieces)
        faces += Extention::isFacePiece(piece) ? 1 : 0;
    bool endsInFace = !pieces.empty() && Extention::isFacePiece(pieces.back());

    // About as many faces as fit one line of the screen.
    double screenWidth = ui::Screen::main().size().width;
    size_t perLine = screenWidth > 400 ? 19 : screenWidth == 375 ? 18 : 14;

    std::string measured;
    gfx::Font measuredFont = font;
    if (faces >= 2 && endsInFace && faces <= perLine) {
        measured = string + " ";
    } else if (faces > perLine) {
        measured = string + " ";
        measuredFont = gfx::Font::systemFont(font.pointSize() + 0.3 * static_cast<double>(faces / perLine));
    }
    const bool asItStands = measured.empty();
    MeasuredText result{KRRichTextView::createAttributedStringWithText(
        asItStands ? string : measured, measuredFont, lineSpace)};
    KRRichTextRun::Runs runs = KRRichTextView::createTextRunsWithAttString(result.text, kAllRuns);
    if (asItStands)
        result.from = std::make_shared<const BuiltFrom>(
            BuiltFrom{string, std::hash<std::string>()(string), font, lineSpace, std::move(runs)});
    return result;
}

// The layout of a text the measure built, kept with what it was built from.
std::shared_ptr<const gfx::TextLayout> measuredLayout(MeasuredText measured, double width)
{
    const uint64_t hash = lookHash(measured.text);
    if (auto kept = layoutCache().find(measured.text, hash, width, width))
        return kept;
    auto layout = std::make_shared<const gfx::TextLayout>(std::move(measured.text), gfx::Size{width, 0});
    layoutCache().add(hash, width, layout, std::move(measured.from));
    return layout;
}

double lineSpaceOf(const gfx::AttributedString& text)
{
    const auto& style = text.attributesAt(0).paragraphStyle;
    return style ? style->lineSpacing : 0;
}

} // namespace

KRRichTextView::KRRichTextView(ui::Rect frame)
    : ui::View(frame)
    , font_(gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 13 : 12))
{
}

void KRRichTextView::setDelegage(std::weak_ptr<KRRichTextViewDelegate> delegage)
{
    delegage_ = std::move(delegage);
    setNeedsText();
}

void KRRichTextView::setText(std::optional<std::string> text)
{
    text_ = std::move(text);
    // What a label's text is to a reader of the screen (and to a tour): the text as given.
    accessibilityLabel = text_.value_or("");
    setNeedsText();
}

void KRRichTextView::setAttributedText(std::optional<gfx::AttributedString> attributedText)
{
    attributedText_ = std::move(attributedText);
    setNeedsText();
}

void KRRichTextView::setFont(const gfx::Font& font)
{
    font_ = font;
    setNeedsText();
}

void KRRichTextView::setRunTypeList(uint32_t runTypeList)
{
    runTypeList_ = runTypeList;
    needsText_ = true;
}

void KRRichTextView::setTextColor(std::optional<gfx::Color> textColor)
{
    textColor_ = textColor;
    setNeedsDisplay();
}

void KRRichTextView::setLineSpace(double lineSpace)
{
    lineSpace_ = lineSpace;
    setNeedsText();
}

void KRRichTextView::setNeedsText()
{
    needsText_ = true;
    setNeedsDisplay();
}

gfx::AttributedString KRRichTextView::createAttributedStringWithText(
    const std::string& text, const gfx::Font& font, double lineSpace)
{
    gfx::TextAttributes attributes;
    attributes.font = font;
    gfx::ParagraphStyle style;
    style.lineSpacing = lineSpace;
    style.lineBreakMode = gfx::LineBreakMode::CharWrap;
    attributes.paragraphStyle = style;
    return gfx::AttributedString(text, attributes);
}

KRRichTextRun::Runs KRRichTextView::createTextRunsWithAttString(
    gfx::AttributedString& text, uint32_t runTypeList)
{
    return KRRichTextRun::runsInText(
        text, runTypeList & RunTypeURL, runTypeList & RunTypeEmoji, runTypeList & RunTypeTelephone);
}

gfx::Rect KRRichTextView::boundingRectWithSize(
    gfx::Size size, const gfx::Font&, const gfx::AttributedString& attString)
{
    if (!(size.width > 0) || !(size.height > 0))
        return {};
    gfx::AttributedString text = attString;
    createTextRunsWithAttString(text, RunTypeURL | RunTypeEmoji | RunTypeTelephone);
    const double lineSpace = lineSpaceOf(text);
    auto layout = layoutWithText(std::move(text), limit(size.width));
    return boundingRect(*layout, size.width, limit(size.height), lineSpace);
}

gfx::Rect KRRichTextView::boundingRectWithSize(
    gfx::Size size, const gfx::Font& font, const std::string& string, double lineSpace)
{
    if (!(size.width > 0) || !(size.height > 0))
        return {};
    auto layout = measuredLayout(measuredText(font, string, lineSpace), limit(size.width));
    return boundingRect(*layout, size.width, limit(size.height), lineSpace);
}

std::shared_ptr<const gfx::TextLayout> KRRichTextView::layoutWithText(
    gfx::AttributedString text, double width)
{
    const uint64_t hash = lookHash(text);
    if (auto kept = layoutCache().find(text, hash, width, width))
        return kept;
    auto layout = std::make_shared<const gfx::TextLayout>(std::move(text), gfx::Size{width, 0});
    layoutCache().add(hash, width, layout);
    return layout;
}

void KRRichTextView::clearLayoutCacheForTesting()
{
    layoutCache().clearForTesting();
}

size_t KRRichTextView::layoutCacheSizeForTesting()
{
    return layoutCache().sizeForTesting();
}

KRRichTextView::MeasureLayout::MeasureLayout(
    gfx::Size size, const gfx::Font& font, const std::string& string, double lineSpace)
{
    if (!(size.width > 0) || !(size.height > 0))
        return;
    MeasuredText measured = measuredText(font, string, lineSpace);
    width_ = limit(size.width);
    if (!layoutCache().find(measured.text, lookHash(measured.text), width_, width_)) {
        builder_.emplace(std::move(measured.text), gfx::Size{width_, 0});
        from_ = std::move(measured.from);
    }
}

bool KRRichTextView::MeasureLayout::layOut(size_t bytes)
{
    if (!builder_)
        return true;
    if (!builder_->layOut(bytes))
        return false;
    auto layout = std::make_shared<const gfx::TextLayout>(builder_->layout());
    const uint64_t hash = lookHash(layout->text());
    layoutCache().add(hash, width_, std::move(layout), std::move(from_));
    builder_.reset();
    return true;
}

void KRRichTextView::prepare(double width, double bottom)
{
    auto delegate = delegage();
    const bool modifies = !attributedText_ && delegate && delegate->respondsToModifyAttributedText();
    // A plain text the measure built for this column, in this font and spacing: its text, runs and
    // layout are taken as they stand, not built again. The view is a point wider than the column.
    if (needsText_ && !modifies && !attributedText_ && runTypeList_ == kAllRuns) {
        if (auto built = layoutCache().findBuilt(*text_, font_, lineSpace_, width - 1, width)) {
            layout_ = std::move(built->layout);
            runs_ = std::move(built->runs);
            builder_.reset();
            laidOut_ = {};
            inLayout_ = true;
            layoutWidth_ = width;
            needsText_ = false;
        }
    }
    if (needsText_ || modifies) {
        gfx::AttributedString text
            = attributedText_ ? *attributedText_ : createAttributedStringWithText(*text_, font_, lineSpace_);
        if (modifies)
            delegate->richTextViewModifyAttributedText(*this, text);
        runs_ = createTextRunsWithAttString(text, runTypeList_);
        if (layout_ && !sameLook(layout_->text(), text)) {
            layout_ = nullptr;
            builder_.reset();
        }
        laidOut_ = std::move(text);
        inLayout_ = false;
        needsText_ = false;
    }
    if (!layout_ || layoutWidth_ != width) {
        if (inLayout_) {
            laidOut_ = layout_->text();
            inLayout_ = false;
        }
        builder_.reset();
        // The measure made its layout for the column; the view is a point wider than what it measured.
        layout_ = layoutCache().find(laidOut_, lookHash(laidOut_), width - 1, width);
        if (!layout_) {
            // The view's own layout holds its text.
            builder_.emplace(std::move(laidOut_), gfx::Size{width, 0}, 0, true);
            layout_ = std::make_shared<const gfx::TextLayout>(builder_->layoutSoFar());
            inLayout_ = true;
        }
        layoutWidth_ = width;
    }
    // A layout of its own goes only as far down as the drawing reaches, further as the text scrolls
    // into view; once complete it is kept for others.
    if (builder_ && builder_->layOutTo(bottom)) {
        layoutCache().add(lookHash(layout_->text()), width, layout_);
        builder_.reset();
    }
}

const gfx::AttributedString& KRRichTextView::laidOut() const
{
    return inLayout_ ? layout_->text() : laidOut_;
}

void KRRichTextView::drawRect(gfx::Painter& painter, const ui::Rect&)
{
    if (!text_)
        return;
    runRectDictionary_.clear();
    const ui::Rect& box = bounds();
    // Lines reaching up to 10 points below the view are drawn, so a last line that only just
    // overflows still shows. Faces and glyphs may reach a little past their line.
    const ui::Rect clip = painter.clipBounds();
    constexpr double kReach = 40;
    prepare(box.width(), std::min(clip.maxY() - box.y(), box.height() + 10) + kReach);

    const size_t shown = layout_->linesWithin(box.height() + 10);
    auto [first, end] = layout_->linesBetween(clip.minY() - box.y() - kReach, clip.maxY() - box.y() + kReach);
    for (size_t i = first; i < std::min(end, shown); ++i) {
        const gfx::TextLine line = layout_->line(i);
        for (const gfx::TextRun& glyphs : line.runs) {
            // This view's run, at the same place in its own text.
            auto run = KRRichTextRun::runIn(laidOut().attributesAt(glyphs.range.location));
            if (!run)
                continue;
            double x = box.x() + line.origin.x + glyphs.x;
            double baseline = box.y() + line.origin.y;
            if (run->isDrawSelf()) {
                gfx::Rect rect(x, baseline, glyphs.width, line.ascent + line.descent);
                run->drawRunWithRect(painter, rect);
                runRectDictionary_.emplace_back(run->coveredRect(rect), run);
            } else {
                runRectDictionary_.emplace_back(
                    gfx::Rect(x, baseline - glyphs.ascent, glyphs.width, glyphs.ascent + glyphs.descent),
                    run);
            }
        }
    }
    painter.save();
    if (!attributedText_) {
        if (!textColor_)
            textColor_ = gfx::Color::rgb(50, 50, 50);
        painter.setFillColor(*textColor_);
    }
    painter.drawTextLayout(*layout_, box.origin, shown);
    painter.restore();
}

std::optional<ui::View::DrawnText> KRRichTextView::drawnText() const
{
    if (!text_ || !layout_)
        return std::nullopt;
    const ui::Rect& box = bounds();
    const size_t shown = std::min(layout_->lineCount(), layout_->linesWithin(box.height() + 10));
    ui::Rect ink;
    for (size_t i = 0; i < shown; ++i) {
        const gfx::TextLine line = layout_->line(i, false);
        ink = ink.united(
            {box.x() + line.origin.x, box.y() + line.top(), line.width, line.bottom() - line.top()});
    }
    if (ink.isEmpty())
        return std::nullopt;
    return DrawnText{laidOut().string(), ink, false};
}

void KRRichTextView::report(const ui::Touch& touch, Answers answers, Event event)
{
    auto delegate = delegage();
    if (!delegate || !((*delegate).*answers)())
        return;
    ui::Point point = touch.locationIn(this);
    // The delegate may redraw the view: walk the areas as they were.
    const std::vector<TouchArea> areas = runRectDictionary_;
    for (const auto& [rect, run] : areas) {
        if (!rect.contains(point))
            continue;
        touchRun_ = run;
        ((*delegate).*event)(*this, run);
    }
}

void KRRichTextView::touchesBegan(const ui::Touch& touch)
{
    ui::View::touchesBegan(touch);
    report(touch, &KRRichTextViewDelegate::respondsToTouchBeginRun,
        &KRRichTextViewDelegate::richTextViewTouchBeginRun);
}

void KRRichTextView::touchesEnded(const ui::Touch& touch)
{
    ui::View::touchesEnded(touch);
    report(touch, &KRRichTextViewDelegate::respondsToTouchEndRun,
        &KRRichTextViewDelegate::richTextViewTouchEndRun);
}

void KRRichTextView::touchesCancelled(const ui::Touch& touch)
{
    ui::View::touchesCancelled(touch);
    report(touch, &KRRichTextViewDelegate::respondsToTouchCanceledRun,
        &KRRichTextViewDelegate::richTextViewTouchCanceledRun);
}

std::shared_ptr<ui::Responder> KRRichTextView::nextResponder() const
{
    return touchRun_;
}
