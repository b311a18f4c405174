/*
 * Finds link text inside a text, and builds and measures attributed text. The functions are
 * independent and keep no state; positions are UTF-16 units, not bytes.
 */
#include "richtext/core/HFString.h"

#include "uikit/text/HFLabel.h"

#include "ui/Label.h"

#include <cmath>

namespace HFString {

gfx::Range getFirstRangeWithLinkString(const std::string& linkString, const std::string& text)
{
    std::u16string link = base::toUtf16(linkString);
    // Searching for an empty string would succeed at 0, so an empty link counts as absent.
    size_t at = link.empty() ? std::u16string::npos : base::toUtf16(text).find(link);
    if (at == std::u16string::npos)
        return {base::kNotFound, 0};
    return {at, link.size()};
}

std::vector<gfx::Range>& getRangeArrayWithLinkString(const std::string& linkString, const std::string& text,
    gfx::Range lastRange, std::vector<gfx::Range>& rangeArray)
{
    // Matches count from the start of `text`, so with a lastRange of {4, 3} a match at 2 is stored
    // at 9.
    for (gfx::Range range : HFLabel::getRangeArrayWithLinkString(linkString, text))
        rangeArray.push_back({lastRange.end() + range.location, range.length});
    return rangeArray;
}

gfx::AttributedString getNSAttributedString(const std::string& text, const gfx::TextAttributes& labelDict)
{
    gfx::TextAttributes attributes = labelDict;
    if (!attributes.paragraphStyle)
        attributes.paragraphStyle
            = gfx::ParagraphStyle{.lineSpacing = 0, .alignment = gfx::TextAlignment::Left};
    if (!attributes.font)
        attributes.font = gfx::Font::named("HelveticaNeue", 12);
    return gfx::AttributedString(text, std::move(attributes));
}

gfx::Size sizeLabelToFit(const gfx::AttributedString& text, double width, double height)
{
    ui::Label label(ui::Rect(0, 0, width, height));
    // Zero lifts the line limit, so long text can wrap instead of being measured as one line.
    label.setNumberOfLines(0);
    label.setAttributedText(text);
    label.sizeToFit();
    ui::Size size = label.frame().size;
    return {std::ceil(size.width), std::ceil(size.height)};
}

} // namespace HFString
