#include "ui/Screen.h"

namespace ui {

namespace {

struct DisplayState {
    std::function<void()> hook;
};

DisplayState& display()
{
    static DisplayState state;
    return state;
}

} // namespace

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

void Screen::reset()
{
    main() = Screen();
    display().hook = nullptr;
}

void Screen::displayChanged()
{
    auto& state = display();
    if (state.hook)
        state.hook();
}

void Screen::setDisplayHook(std::function<void()> hook)
{
    display().hook = std::move(hook);
}

} // namespace ui
