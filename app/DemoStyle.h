#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"

// The look of the demo screens, shared with the test that reads the headless screenshot.
namespace DemoStyle {

constexpr gfx::Color kBarColor{1.0, 0.4, 0.0, 1.0};
// In the navigation bar, clear of its title.
constexpr gfx::Point kBarProbe{12, 12};
constexpr gfx::Color kBackgroundColor{1.0, 1.0, 1.0, 1.0};
// In the list, left of the separators' inset.
constexpr gfx::Point kBackgroundProbe{2, 650};

} // namespace DemoStyle
