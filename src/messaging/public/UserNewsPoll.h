#pragma once

namespace messaging {

// One poll of the member's news (the user-status and packet requests), as a screen asks when it shows.
void pollUserNewsOnce();

} // namespace messaging
