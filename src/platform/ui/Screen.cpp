#include "ui/Screen.h"

#include "base/Singleton.h"

namespace ui {

Screen& Screen::main()
{
    return base::Singleton<Screen>::instance();
}

void Screen::setOrientation(InterfaceOrientation orientation)
{
    if (isPortrait(orientation) != isPortrait(orientation_))
        size_ = {size_.height, size_.width};
    orientation_ = orientation;
}

void Screen::displayChanged()
{
    auto& screen = main();
    if (screen.displayHook_)
        screen.displayHook_();
}

void Screen::setDisplayHook(std::function<void()> hook)
{
    main().displayHook_ = std::move(hook);
}

} // namespace ui
