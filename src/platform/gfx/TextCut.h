#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How much of a text from outside is ever laid out. A screen shows a few thousand characters at most,
// so a huge text is cut before anything measures or draws it; whatever measures a row's height and
// whatever draws the row cut through here alike, so the row is as tall as what it draws.
namespace gfx {

// What a text shown whole on many lines (a notice, an alert, a message) lays out at most: more than
// any screen shows.
inline constexpr size_t kShownCharacters = 4096;
// What one line lays out at most: wider than any window even in the narrowest glyphs.
inline constexpr size_t kOneLineCharacters = 1024;
// Drawn where the cut falls.
inline constexpr std::string_view kCutEllipsis = "…";

// The characters worth laying out for a text of at most `lines` lines (0: any number, the screen's
// worth).
size_t shownCharacters(int lines);

// The text's first `characters` characters, ending in "…" when that cut it; the text itself when it
// is no longer. The cut falls between two characters.
struct CutText {
    std::string_view head;
    bool cut = false;
    // The head with the ellipsis when cut, else the head as it stands.
    std::string shown() const;
};
CutText cutForLayout(std::string_view text, size_t characters);
// The text as laid out for `lines` lines: cut to shownCharacters(lines), with the ellipsis.
std::string shownForLines(std::string_view text, int lines);

} // namespace gfx
