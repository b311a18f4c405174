#pragma once

namespace messaging {

// The route of the message centre, for whoever opens it or asks whether it is on show.
inline constexpr const char* kMessageCentreRoute = "TRMSenseNewsViewController";

// Registers the messaging screens with the screen router; AppDelegate runs it at start-up.
void registerScreens();

} // namespace messaging
