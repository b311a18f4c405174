#pragma once

namespace postpage {

// Registers the post page with the screen router; AppDelegate runs it at start-up.
void registerScreens();

} // namespace postpage
