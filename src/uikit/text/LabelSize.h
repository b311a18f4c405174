#pragma once

#include "gfx/Geometry.h"

#include <optional>
#include <string>

namespace ui {
class Button;
class Label;
} // namespace ui

// How much room a label's text needs.
namespace LabelSize {

// The size the text takes in the system font of `fontSize`, wrapped within `bounds`; zero for no text.
gfx::Size viewHeight(gfx::Size bounds, double fontSize, const std::optional<std::string>& text);

// A label whose frame cuts its letters at the top or bottom (a script with taller lines, as Tibetan)
// takes its text's height, keeping its vertical centre; one whose letters show keeps its frame.
void growToShowLetters(ui::Label& label);

// A one-line label shows its text whole: as wide as the text up to `widest` points from its left edge,
// a wider text shrinking down to `minimumScale` of its size, and as high as its letters need.
void fitOneLine(ui::Label& label, double widest, double minimumScale = 0.75);

// The width a button needs to show its title whole: its picture, title, insets and `margin` on each
// side of them; never less than `minimum` (its design width).
double buttonWidth(ui::Button& button, double minimum, double margin = 0);

} // namespace LabelSize
