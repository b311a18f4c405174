#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

// Flat fills for button backgrounds and the like.
namespace UIImageColor {

// A canvas of that size (one pixel per point) filled with the colour; null for an empty size.
gfx::Image imageWithColor(const gfx::Color& color, gfx::Size size);

} // namespace UIImageColor
