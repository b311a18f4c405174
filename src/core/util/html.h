#pragma once

#include "gfx/Color.h"

#include <cstddef>
#include <string>
#include <string_view>

// Colours from hexadecimal texts and back, and their lighter and darker variants.
namespace html {

// "#RRGGBB", "RRGGBB" or "AARRGGBB" (the alpha pair is ignored), any case, white space around;
// anything else gives the grey 221, 221, 221. A pair that is not hexadecimal reads its leading
// hexadecimal digits ("G0" reads 0).
gfx::Color colorWithHexString(std::string_view text);
// "#RRGGBB" in upper case; components outside 0…1 are clamped.
std::string changeUIColorToRGB(const gfx::Color& color);
// Two upper-case hexadecimal digits of 0…255 (clamped).
std::string ToHex(long value);

// kept-uncalled: one of the colour helpers; no screen asks yet
bool isClearColor(const gfx::Color& color);
// The mean of red, green and blue is at least 0.5.
bool isLighterColor(const gfx::Color& color);
// Brightness × 1.3 (at most 1) or × 0.75, same hue, saturation and alpha; white and black give
// the greys 0.99 and 0.01.
gfx::Color lighterColor(const gfx::Color& color);
gfx::Color darkerColor(const gfx::Color& color);

// The text a page's markup shows: tags dropped (a line break or paragraph end becomes a line break;
// a ">" inside a quoted attribute value ends no tag), comments and the contents of scripts and styles
// dropped, character references decoded. A "<" that opens no tag and an "&" that starts no known
// reference stay as they are. Linear in the markup.
std::string textOfMarkup(std::string_view markup);
// The bytes textOfMarkup looked at (its searches included) since the last reset, on any thread: what
// reading markup cost.
size_t markupBytesReadForTesting();
void resetMarkupBytesReadForTesting();

} // namespace html
