#pragma once

namespace postpage {

// Registers the post page and the file preview with the screen router and the screenshot comment box with the
// web pages; AppDelegate runs it at start-up.
void registerScreens();

} // namespace postpage
