#pragma once

namespace web {

// The in-app browser's route (routes::kBrowser).
void registerScreens();

} // namespace web
