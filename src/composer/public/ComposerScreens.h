#pragma once

namespace composer {

// Registers the routes of this feature's screens.
void registerScreens();

} // namespace composer
