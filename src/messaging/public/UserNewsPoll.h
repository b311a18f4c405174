#pragma once

namespace messaging {

// One poll of the member's news (the user-status and packet requests), as a screen asks when it shows.
void pollUserNewsOnce();

// Starts the process's one poller: it polls at once, again at its timer's first firing, then every
// 30 seconds for the rest of the process. Later calls do nothing.
void startUserNewsPollOnce();

} // namespace messaging
