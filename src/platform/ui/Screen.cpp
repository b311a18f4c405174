/*
 * Holds the one screen's state and passes change reports to a single optional hook. Both setters
 * fill the same slot, so the later one replaces the earlier; with no hook, reports are dropped.
 */
#include "ui/Screen.h"

#include "base/Singleton.h"

namespace ui {

Screen& Screen::main()
{
    return base::Singleton<Screen>::instance();
}

void Screen::setOrientation(InterfaceOrientation orientation)
{
    // 375 × 667 becomes 667 × 375; a turn between two landscape orientations leaves the size
    // alone.
    if (isPortrait(orientation) != isPortrait(orientation_))
        size_ = {size_.height, size_.width};
    orientation_ = orientation;
}

void Screen::displayChanged()
{
    auto& screen = main();
    if (screen.displayHook_)
        screen.displayHook_(std::nullopt);
}

void Screen::displayChanged(const gfx::Rect& area)
{
    auto& screen = main();
    if (screen.displayHook_)
        screen.displayHook_(area);
}

void Screen::setDisplayAreaHook(DisplayHook hook)
{
    main().displayHook_ = std::move(hook);
}

void Screen::setDisplayHook(std::function<void()> hook)
{
    if (!hook) {
        main().displayHook_ = nullptr;
        return;
    }
    main().displayHook_ = [hook = std::move(hook)](const std::optional<gfx::Rect>&) { hook(); };
}

} // namespace ui
