#pragma once

namespace me {

// Registers the routes of this feature's screens.
void registerScreens();

} // namespace me
