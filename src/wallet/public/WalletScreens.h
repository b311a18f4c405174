#pragma once

namespace wallet {

// The wallet's routes and its part of the link router's handlers.
void registerScreens();

} // namespace wallet
