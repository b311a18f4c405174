#include "DesktopWindow.h"

#include "base/Log.h"
#include "base/ModuleLibrary.h"

#include <cstdlib>

DesktopWindow::DesktopWindow(Renderer renderer)
    : DesktopWindow(std::move(renderer), Options{})
{
}

DesktopWindow::DesktopWindow(Renderer renderer, Options options)
    : renderer_(std::move(renderer))
    , options_(std::move(options))
{
}

DesktopWindow::~DesktopWindow() = default;

bool DesktopWindow::hasDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

int DesktopWindow::run()
{
    using Run = decltype(&velmora_sdl_run_window);
    base::ModuleLibrary library(VELMORA_SDL_WINDOW_MODULE);
    Run runWindow = library.entry<Run>("velmora_sdl_run_window");
    if (!runWindow) {
        base::log(base::LogLevel::Error, "cannot load the window module: ", library.error());
        return 1;
    }
    return runWindow(this);
}
