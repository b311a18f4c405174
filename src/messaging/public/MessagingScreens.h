#pragma once

namespace messaging {

// Registers the messaging screens with the screen router; AppDelegate runs it at start-up.
void registerScreens();

} // namespace messaging
