#pragma once

namespace discover {

// Registers the routes of this feature's screens.
void registerScreens();

} // namespace discover
