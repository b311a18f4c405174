#pragma once

#include <functional>

namespace ui {
class ViewController;
}

// What the first versions of the screens of later subsystems share.
namespace FirstScreen {

// Shows the screen's title, or its page name without one, in the middle of its view.
void showTitle(ui::ViewController& screen);
// Pops the screen when it is the top of a navigation stack of more than one, else dismisses it.
void leave(ui::ViewController& screen);
// Puts the back arrow at the left of the screen's navigation bar; a tap runs `back` on the screen
// while it lives.
void setBackItem(ui::ViewController& screen, std::function<void(ui::ViewController&)> back);

} // namespace FirstScreen
