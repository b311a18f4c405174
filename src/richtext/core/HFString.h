#pragma once

#include "gfx/AttributedString.h"

#include <string>
#include <vector>

// Attributed-text helpers of the link label and the system-message rows.
// kept-uncalled: the attributed-text helpers as a set; each caller uses the few it needs
namespace HFString {

// The first occurrence of the link text (location base::kNotFound when absent), in UTF-16 units.
gfx::Range getFirstRangeWithLinkString(const std::string& linkString, const std::string& text);
// Appends every occurrence of the link text, left to right and not overlapping, each moved on by the
// end of `lastRange` (start with {0, 0}); returns the array.
std::vector<gfx::Range>& getRangeArrayWithLinkString(const std::string& linkString, const std::string& text,
    gfx::Range lastRange, std::vector<gfx::Range>& rangeArray);
// The text with the attributes over its whole length; a left-aligned paragraph style with no spacing
// and "HelveticaNeue" 12 stand in for a missing paragraph style and font.
gfx::AttributedString getNSAttributedString(const std::string& text, const gfx::TextAttributes& labelDict);
// The size of a label of that frame, any number of lines, sized to fit the text; whole points, rounded up.
gfx::Size sizeLabelToFit(const gfx::AttributedString& text, double width, double height);

} // namespace HFString
