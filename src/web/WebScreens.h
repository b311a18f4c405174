#pragma once

namespace web {

// The in-app browser's route (routes::kBrowser) and the web pages' "Main" scenes.
void registerScreens();

} // namespace web
