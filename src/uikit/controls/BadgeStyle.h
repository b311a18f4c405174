#pragma once

#include "ui/Button.h"
#include "ui/Label.h"

#include <memory>
#include <string>

namespace uikit {

// The look every member badge beside a name shares: white 10-point text, centred, on a rounded
// 1.5-point rectangle.
void styleBadge(ui::Label& label);

// A post's top, elite or hot badge: its caption in the font of `size` over the background picture, which
// stretches between its edges.
std::shared_ptr<ui::Button> makeBadge(
    const std::string& caption, double size, const ui::Color& colour, const std::string& background);
// Places a badge at `x`, centred on `midY`: as wide as its caption needs (22 points at least) and as
// tall as its letters (12 points at least; Tibetan's reach higher and lower), the letters centred.
// Returns its frame.
ui::Rect placeBadge(ui::Button& badge, double x, double midY);

} // namespace uikit
