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

// Whether GTK is up (a first view was made on a display).
bool gtkWebEngineStarted();

} // namespace ui
