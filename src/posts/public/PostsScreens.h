#pragma once

namespace posts {

// Registers the routes of this feature's screens.
void registerScreens();

} // namespace posts
