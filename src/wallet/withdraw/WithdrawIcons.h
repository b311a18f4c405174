#pragma once

#include "gfx/Image.h"

#include <optional>
#include <string>

// The state marks of the withdraw pages, drawn here: a rounded tag with the state's word.
namespace withdrawicons {

// "detailSuccess", "detailProcessing", "detailFail" (48.5 × 27) and "recordProcessing", "recordFail"
// (a smaller tag for the records' rows); nullopt for any other name.
std::optional<gfx::Image> named(const std::string& name);

} // namespace withdrawicons
