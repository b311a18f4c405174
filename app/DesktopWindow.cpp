/*
 * Runs the desktop window through three functions looked up by name in a separately loaded module.
 * open() loads them once and keeps them in module_; sdl_ tells whether a window is open, and
 * turn() and close() call nothing without it.
 */
#include "DesktopWindow.h"

#include "base/Log.h"
#include "base/ModuleLibrary.h"

#include <cstdlib>

struct DesktopWindow::Module {
    decltype(&velmora_sdl_open_window) open = nullptr;
    decltype(&velmora_sdl_turn_window) turn = nullptr;
    decltype(&velmora_sdl_close_window) close = nullptr;
};

DesktopWindow::DesktopWindow(Renderer renderer, Options options)
    : renderer_(std::move(renderer))
    , options_(std::move(options))
{
}

DesktopWindow::~DesktopWindow()
{
    close();
}

void DesktopWindow::setNeedsDisplay(const gfx::Rect& area)
{
    const gfx::Rect frame{{0, 0}, options_.size};
    // Only the part inside the frame counts: in a 375 × 667 frame, a 100 × 100 area at (350, 600)
    // shrinks to 25 × 67, and an area wholly outside changes nothing.
    const gfx::Rect shown = area.standardized().intersection(frame);
    if (shown.isEmpty())
        return;
    dirtyArea_ = dirtyArea_.isEmpty() ? shown : dirtyArea_.united(shown);
}

bool DesktopWindow::hasDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool DesktopWindow::open()
{
    if (sdl_)
        return true;
    if (!module_) {
        base::ModuleLibrary library(VELMORA_SDL_WINDOW_MODULE);
        Module module{library.entry<decltype(Module::open)>("velmora_sdl_open_window"),
            library.entry<decltype(Module::turn)>("velmora_sdl_turn_window"),
            library.entry<decltype(Module::close)>("velmora_sdl_close_window")};
        if (!module.open || !module.turn || !module.close) {
            base::log(base::LogLevel::Error, "cannot load the window module: ", library.error());
            return false;
        }
        // Kept only when all three entries were found, so a non-null module_ can be called without
        // further checks; close() leaves it for the next open().
        module_ = std::make_unique<Module>(module);
    }
    return module_->open(this) != 0;
}

bool DesktopWindow::turn(double maxWait)
{
    return sdl_ && module_->turn(this, maxWait) != 0;
}

void DesktopWindow::close()
{
    if (sdl_)
        module_->close(this);
}

int DesktopWindow::run()
{
    if (!open())
        return 1;
    while (turn(kWaitForEvents)) { }
    close();
    return 0;
}
