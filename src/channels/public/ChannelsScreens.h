#pragma once

namespace channels {

// Registers the channel screens with the screen router; AppDelegate runs it at start-up.
void registerScreens();

} // namespace channels
