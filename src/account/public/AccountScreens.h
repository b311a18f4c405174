#pragma once

namespace account {

// Registers the account screens and views by name; AppDelegate runs it at start-up.
void registerScreens();

} // namespace account
