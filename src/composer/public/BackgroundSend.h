#pragma once

namespace composer {

// At launch, once the window shows the client: a post left waiting or sending by an earlier run is
// offered to the member again (never sent by itself).
void showLeftoverBackgroundSend();

} // namespace composer
