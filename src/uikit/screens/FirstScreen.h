#pragma once

namespace ui {
class ViewController;
}

// What the first versions of the screens of later subsystems share.
namespace FirstScreen {

// Shows the screen's title, or its page name without one, in the middle of its view.
void showTitle(ui::ViewController& screen);
// Pops the screen when it is the top of a navigation stack of more than one, else dismisses it.
void leave(ui::ViewController& screen);

} // namespace FirstScreen
