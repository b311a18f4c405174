#pragma once

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/TextMeasure.h"

#include <string>

// The text measure of list cells.
namespace XNFontSize {

// The bounding size of the text in the font, wrapped within `maxSize` (a side ≤ 0: unlimited);
// fractions kept. Inline: list cells call it per row, and gfx already caches the layout.
inline gfx::Size textSizeWithFont(const std::string& text, const gfx::Font& font, gfx::Size maxSize)
{
    return gfx::measureText(text, font, maxSize);
}

} // namespace XNFontSize
