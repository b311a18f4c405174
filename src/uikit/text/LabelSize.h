#pragma once

#include "gfx/Geometry.h"

#include <optional>
#include <string>

// How much room a label's text needs.
namespace LabelSize {

// The size the text takes in the system font of `fontSize`, wrapped within `bounds`; zero for no text.
gfx::Size viewHeight(gfx::Size bounds, double fontSize, const std::optional<std::string>& text);

} // namespace LabelSize
