#pragma once

#include "ui/WebEngine.h"

#include <optional>
#include <string>

namespace ui {

struct GtkWebEngineOptions {
    // Where pages keep cookies, storage and caches; none keeps them in memory only (tests).
    std::optional<std::string> dataFolder;
    std::optional<std::string> cacheFolder;
};

// The real engine (WebKitGTK, drawn off screen). GTK starts with the first view, never before; with
// no display the factory logs it once and makes nothing, so views keep the recording engine.
WebEngineFactory gtkWebEngineFactory(GtkWebEngineOptions options);

// Opens the engine's module (the hundreds of libraries under it) on a worker, so that the first view
// finds it loaded instead of holding the main loop while it loads; that view waits for the worker if
// it is still at work. GTK itself still starts with the first view. Main thread; once is enough.
void preloadGtkWebEngine();
// Whether the module is loaded: opened by a preload or by a first view.
bool gtkWebEngineLoaded();

// Whether GTK is up (a first view was made on a display).
bool gtkWebEngineStarted();

} // namespace ui
