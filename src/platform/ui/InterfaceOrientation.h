#pragma once

namespace ui {

// Which way up the screen is shown.
enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

constexpr bool isPortrait(InterfaceOrientation o)
{
    return o == InterfaceOrientation::Portrait || o == InterfaceOrientation::PortraitUpsideDown;
}

constexpr bool isLandscape(InterfaceOrientation o)
{
    return !isPortrait(o);
}

} // namespace ui
