#pragma once

#include "posts/public/KRPostListButton.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/View.h"

#include <memory>
#include <string>

// What the post-bar cells share beyond the metrics: the band between rows and the count buttons.
namespace PostRowParts {

// The table's background shows this high between two rows.
constexpr double kRowGap = 8;

// The frame a cell keeps of the row the table gives it.
ui::Rect rowFrame(const ui::Rect& frame);
// A grey count button in the system font of 10 that takes no touches.
std::shared_ptr<KRPostListButton> makeCountButton();
// An image of the bundle, or none.
gfx::Image image(const std::string& name);
// A top, elite or hot badge: its caption in the font of `size` over the background picture, which
// stretches between its edges.
std::shared_ptr<ui::Button> makeBadge(
    const std::string& caption, double size, const ui::Color& colour, const std::string& background);
// Places a badge at `x`, centred on `midY`: as wide as its caption needs (22 points at least) and as
// tall as its letters (12 points at least; Tibetan's reach higher and lower), the letters centred.
// Returns its frame.
ui::Rect placeBadge(ui::Button& badge, double x, double midY);

} // namespace PostRowParts
