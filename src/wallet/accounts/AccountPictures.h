#pragma once

#include "gfx/Image.h"

#include <optional>
#include <string>

// The wallet cards' and icons' pictures by resource name: the resource when the bundle has one, else
// drawn here (the card backgrounds, the currency icons and the account page's points icon).
namespace accountpictures {

std::optional<gfx::Image> named(const std::string& name);

} // namespace accountpictures
