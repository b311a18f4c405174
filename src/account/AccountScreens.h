#pragma once

namespace account {

// Registers the routes of this feature's screens.
void registerScreens();

} // namespace account
