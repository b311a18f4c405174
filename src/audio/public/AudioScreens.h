#pragma once

namespace audio {

// Registers the routes of this feature's screens.
void registerScreens();

} // namespace audio
