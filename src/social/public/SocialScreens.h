#pragma once

namespace social {

// Registers the routes of this feature's screens.
void registerScreens();

} // namespace social
