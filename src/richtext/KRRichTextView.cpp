#include "richtext/public/KRRichTextView.h"

#include "gfx/ParagraphStyle.h"
#include "richtext/core/Extention.h"
#include "ui/Screen.h"

#include <cmath>

KRRichTextView::KRRichTextView(ui::Rect frame)
    : ui::View(frame)
    , font_(gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 13 : 12))
{
}

void KRRichTextView::setText(std::optional<std::string> text)
{
    text_ = std::move(text);
    setNeedsDisplay();
}

void KRRichTextView::setAttributedText(std::optional<gfx::AttributedString> attributedText)
{
    attributedText_ = std::move(attributedText);
    setNeedsDisplay();
}

void KRRichTextView::setFont(const gfx::Font& font)
{
    font_ = font;
    setNeedsDisplay();
}

void KRRichTextView::setTextColor(std::optional<gfx::Color> textColor)
{
    textColor_ = textColor;
    setNeedsDisplay();
}

void KRRichTextView::setLineSpace(double lineSpace)
{
    lineSpace_ = lineSpace;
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
    KRRichTextRun::Runs runs;
    auto add = [&runs](KRRichTextRun::Runs found) {
        runs.insert(runs.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    };
    if (runTypeList & RunTypeURL)
        add(KRRichTextRunURL::runsForAttributedString(text));
    if (runTypeList & RunTypeEmoji)
        add(KRRichTextRunEmoji::runsForAttributedString(text));
    if (runTypeList & RunTypeTelephone)
        add(KRRichTextRunTelephone::runsForAttributedString(text));
    return runs;
}

gfx::Rect KRRichTextView::boundingRectWithSize(
    gfx::Size size, const gfx::Font&, const gfx::AttributedString& attString)
{
    if (!(size.width > 0) || !(size.height > 0))
        return {};
    gfx::AttributedString text = attString;
    createTextRunsWithAttString(text, RunTypeURL | RunTypeEmoji | RunTypeTelephone);
    const auto& style = text.attributesAt(0).paragraphStyle;
    double lineSpace = style ? style->lineSpacing : 0;

    // An infinite side is no limit.
    auto limit = [](double side) { return std::isinf(side) ? 0.0 : side; };
    gfx::TextLayout layout(text, {limit(size.width), limit(size.height)});
    const std::vector<gfx::TextLine>& lines = layout.lines();
    if (lines.empty())
        return {};
    if (lines.size() == 1) {
        const gfx::TextLine& line = lines.front();
        return {0, 0, line.width, line.ascent + line.descent + line.leading + lineSpace};
    }
    // The lines' ascent + descent with the spacing between them, read where the layout put them, so
    // the spacing is the one drawn (the engine rounds it to its own units).
    return {0, 0, size.width, lines.back().bottom() - lines.front().top()};
}

gfx::Rect KRRichTextView::boundingRectWithSize(
    gfx::Size size, const gfx::Font& font, const std::string& string, double lineSpace)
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

    std::string measured = string;
    gfx::Font measuredFont = font;
    if (faces >= 2 && endsInFace && faces <= perLine) {
        measured += " ";
    } else if (faces > perLine) {
        measured += " ";
        measuredFont = gfx::Font::systemFont(font.pointSize() + 0.3 * static_cast<double>(faces / perLine));
    }
    return boundingRectWithSize(
        size, measuredFont, createAttributedStringWithText(measured, measuredFont, lineSpace));
}

void KRRichTextView::drawRect(gfx::Painter& painter, const ui::Rect&)
{
    if (!text_)
        return;
    runs_.clear();
    runRectDictionary_.clear();

    gfx::AttributedString text;
    if (attributedText_) {
        text = *attributedText_;
    } else {
        text = createAttributedStringWithText(*text_, font_, lineSpace_);
        if (!textColor_)
            textColor_ = gfx::Color::rgb(50, 50, 50);
        text.addForegroundColor(*textColor_, {0, text.length()});
        auto delegate = delegage();
        if (delegate && delegate->respondsToModifyAttributedText())
            delegate->richTextViewModifyAttributedText(*this, text);
    }
    runs_ = createTextRunsWithAttString(text, runTypeList_);

    // The layout box reaches 10 points below the view, so a last line that only just overflows is
    // still drawn.
    const ui::Rect& box = bounds();
    gfx::TextLayout layout(text, {box.width(), box.height() + 10});
    for (const gfx::TextLine& line : layout.lines()) {
        for (const gfx::TextRun& glyphs : line.runs) {
            auto run = KRRichTextRun::runIn(glyphs.attributes);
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
    painter.drawTextLayout(layout, box.origin);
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
