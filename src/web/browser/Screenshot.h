#pragma once

#include "gfx/Image.h"

#include <string>

namespace ui {
class View;
}

namespace web {

// The screenshot the web pages share and comment on: `view` as the member sees it at the screen's
// scale, also saved into the photo album and written as "screenShow.png" in the documents folder (off
// the main loop; a later screenshot replaces it).
gfx::Image saveScreenshot(ui::View& view);
// Where saveScreenshot writes.
std::string screenshotPath();

} // namespace web
