/*
 * Draws text with link strings in it and finds which link a touch falls on. Adding a link restyles
 * the text and appends a record with its range; a touch is turned into a character index, which is
 * then looked up in those records. Drawing and hit testing use the same layout, so a touch is
 * matched against the text as drawn. The records hold positions, not text, so text replaced later
 * leaves them pointing at their old ranges.
 */
#include "uikit/text/HFLabel.h"

#include "base/Utf16.h"
#include "gfx/Painter.h"

#include <cmath>

HFLabel::HFLabel(ui::Rect frame)
    : ui::Label(frame)
{
    setUserInteractionEnabled(true);
}

gfx::AttributedString HFLabel::currentText() const
{
    // Attributed text wins; otherwise the plain text is dressed in the label's own font, colour
    // and alignment, so measuring, drawing and link styling start from the same string.
    if (attributedText())
        return *attributedText();
    gfx::TextAttributes attributes;
    attributes.font = font();
    attributes.foregroundColor = textColor();
    gfx::ParagraphStyle style;
    style.alignment = textAlignment();
    attributes.paragraphStyle = style;
    return gfx::AttributedString(text(), attributes);
}

std::vector<gfx::Range> HFLabel::getRangeArrayWithLinkString(
    const std::string& linkString, const std::string& text)
{
    std::vector<gfx::Range> ranges;
    if (linkString.empty())
        return ranges;
    std::u16string whole = base::toUtf16(text);
    std::u16string link = base::toUtf16(linkString);
    // Searching in UTF-16 gives positions in the unit the ranges use. Stepping on by the link's
    // whole length keeps matches apart: "aa" in "aaaa" is found at 0 and 2, not at 1.
    for (size_t at = whole.find(link); at != std::u16string::npos; at = whole.find(link, at + link.size()))
        ranges.push_back({at, link.size()});
    return ranges;
}

void HFLabel::addLinkString(const std::string& linkString,
    const std::optional<gfx::TextAttributes>& attributes, HFLinkLabelModel::LinkBlock block)
{
    addLinkString(linkString, attributes, std::any(), std::move(block));
}

void HFLabel::addLinkString(const std::string& linkString,
    const std::optional<gfx::TextAttributes>& attributes, std::any parameter,
    HFLinkLabelModel::LinkBlock block)
{
    gfx::AttributedString text = currentText();
    auto ranges = getRangeArrayWithLinkString(linkString, text.string());
    if (ranges.empty())
        return;
    // The list is known not to be empty here, so this can only shorten it.
    if (!sameLinkEnable)
        ranges.resize(1);
    // Without attributes the text stays as it is, but the links below are still recorded and
    // tappable.
    if (attributes && !text.empty()) {
        for (const auto& range : ranges)
            text.addAttributes(*attributes, range);
        setAttributedText(text);
    }
    // Every record gets its own copy of the parameter and the block.
    for (const auto& range : ranges)
        linkArray.push_back(std::make_shared<HFLinkLabelModel>(linkString, range, parameter, block));
}

void HFLabel::addLinks(
    std::vector<HFLinkLabelModel> links, const std::optional<gfx::TextAttributes>& attributes)
{
    if (links.empty())
        return;
    if (attributes) {
        gfx::AttributedString text = currentText();
        if (!text.empty()) {
            // Attributes do not change the text's length, so the ranges still to come stay valid.
            // They are taken as given, with no check against the text.
            for (const auto& link : links)
                text.addAttributes(*attributes, link.range);
            setAttributedText(std::move(text));
        }
    }
    linkArray.reserve(linkArray.size() + links.size());
    for (auto& link : links)
        linkArray.push_back(std::make_shared<HFLinkLabelModel>(std::move(link)));
}

void HFLabel::removeLinkString(const std::string& linkString)
{
    // One call removes the first record with this string and stops, so other occurrences stay
    // linked. The text keeps its link styling.
    for (auto it = linkArray.begin(); it != linkArray.end(); ++it) {
        if ((*it)->linkString == linkString) {
            linkArray.erase(it);
            return;
        }
    }
}

void HFLabel::removeAllLink()
{
    linkArray.clear();
}

gfx::TextLayout HFLabel::layout(ui::Point* origin) const
{
    ui::Rect b = bounds();
    double width = std::max(0.0, b.width() - textInsets.left - textInsets.right);
    double height = std::max(0.0, b.height() - textInsets.top - textInsets.bottom);
    gfx::TextLayout text(currentText(), {width, 0}, numberOfLines());
    // Capping the height at the room available makes text that is too tall start at the top inset
    // instead of above it. With no insets, text 18 high in a label 40 high starts at y = 11.
    double textHeight = std::min(text.size().height, height);
    *origin = {textInsets.left, textInsets.top + (height - textHeight) / 2};
    return text;
}

size_t HFLabel::characterIndexAtPoint(ui::Point point) const
{
    if (!pointInside(point))
        return kNotFound;
    ui::Point origin;
    gfx::TextLayout text = layout(&origin);
    // The layout counts from its own corner, so the origin is taken off first.
    auto index = text.characterIndexAt({point.x - origin.x, point.y - origin.y});
    return index ? *index : kNotFound;
}

std::vector<size_t> HFLabel::linkAtRadius(double r, ui::Point p) const
{
    // The diagonal points lie r·√2 away along each axis.
    const double d = std::sqrt(2 * r * r);
    const ui::Point offsets[] = {{0, -r}, {0, r}, {-r, 0}, {r, 0}, {-d, -d}, {-d, d}, {d, d}, {d, -d}};
    // Always eight entries; a point outside the label adds kNotFound.
    std::vector<size_t> result;
    for (const auto& o : offsets)
        result.push_back(characterIndexAtPoint({p.x + o.x, p.y + o.y}));
    return result;
}

bool HFLabel::needResponseTouchLabel(ui::Point point)
{
    size_t index = characterIndexAtPoint(point);
    // kNotFound is the largest size_t, so this one comparison rejects it along with any index past
    // the text. It comes before the widening, so the touched point itself must give a character.
    if (index >= currentText().length())
        return false;
    auto linkAt = [this](size_t i) -> std::shared_ptr<HFLinkLabelModel> {
        // The end of a range is exclusive, and where ranges overlap the record added first wins. A
        // kNotFound index matches no ordinary range.
        for (const auto& link : linkArray)
            if (i >= link->range.location && i < link->range.end())
                return link;
        return nullptr;
    };
    std::shared_ptr<HFLinkLabelModel> hit;
    if (!extendsLinkTouchArea) {
        hit = linkAt(index);
    } else {
        // The rings are tried from the smallest out, so a link near the finger is taken before one
        // further away.
        for (double radius : kTouchRadii) {
            for (size_t candidate : linkAtRadius(radius, point))
                if ((hit = linkAt(candidate)))
                    break;
            if (hit)
                break;
        }
    }
    if (!hit)
        return false;
    // The local shared pointer keeps the record alive even if the block removes the links. A link
    // without a block still counts as hit and takes the touch.
    if (hit->linkBlock)
        hit->linkBlock(*hit);
    return true;
}

void HFLabel::passOn(void (ui::Responder::*method)(const ui::Touch&), const ui::Touch& touch)
{
    // At the end of the responder chain there is nobody to tell, and the touch is dropped.
    if (auto next = nextResponder())
        ((*next).*method)(touch);
}

void HFLabel::touchesBegan(const ui::Touch& touch)
{
    if (!needResponseTouchLabel(touch.locationIn(this)))
        passOn(&ui::Responder::touchesBegan, touch);
}

void HFLabel::touchesMoved(const ui::Touch& touch)
{
    // Links are tested only when a touch begins; the later phases go straight on.
    passOn(&ui::Responder::touchesMoved, touch);
}

void HFLabel::touchesEnded(const ui::Touch& touch)
{
    passOn(&ui::Responder::touchesEnded, touch);
}

void HFLabel::touchesCancelled(const ui::Touch& touch)
{
    passOn(&ui::Responder::touchesCancelled, touch);
}

void HFLabel::drawRect(gfx::Painter& painter, const ui::Rect&)
{
    ui::Point origin;
    // The text is drawn from the label's own layout rather than the base class's drawing, which is
    // what makes the insets and hit testing agree.
    gfx::TextLayout text = layout(&origin);
    painter.drawTextLayout(text, origin);
}
