#pragma once

namespace channeladmin {

// Registers the routes of this feature's screens.
void registerScreens();

} // namespace channeladmin
