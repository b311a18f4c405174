#pragma once

namespace ui {

// A screen about to be presented or pushed takes over: whatever is being edited stops first, so its
// keyboard (or the faces or pad shown in place of the keys, in a window above the screens) goes down
// instead of staying over the new screen's controls.
void endEditingForNewScreen();

} // namespace ui
