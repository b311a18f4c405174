#pragma once

#include "gfx/Image.h"

#include <optional>
#include <string>
#include <string_view>

// Image helpers.
// kept-uncalled: the image helpers as a set; each caller uses the one it needs
namespace Category {

// The named bundle image made stretchable with the caps cut to whole points (the right and bottom
// caps leave one point to stretch); nullopt when there is no such image.
std::optional<gfx::Image> imageNamed(std::string_view name, double leftCapWidth, double topCapHeight);
// The image clipped to its inscribed ellipse, in a bitmap of its size in whole points; an image
// less than 2 points wide or high keeps its whole rectangle.
gfx::Image roundCorners(const gfx::Image& image);
// Writes a JPEG copy (quality 1.0) to "<documents>/Caches/<md5>.jpg" atomically and answers its
// path; nullopt when it could not be written.
std::optional<std::string> saveToFile(const gfx::Image& image);

} // namespace Category
