// The client's side of the real web engine: the module that holds it (WebKitGTK and the hundreds of
// libraries it pulls in) is loaded by the first web view, not by every launch.
#include "ui/GtkWebEngine.h"

#include "base/Log.h"
#include "base/ModuleLibrary.h"
#include "base/RunLoop.h"

#include <memory>

namespace ui {

namespace {

using Make = WebEngine* (*)(WebView*, const GtkWebEngineOptions*);
using Started = bool (*)();

struct Module {
    bool tried = false;
    Make make = nullptr;
    Started started = nullptr;
};

// Not a base::Singleton: the module is loaded once and never unloaded, and GTK can start only once
// in a process, so a reset must not forget that it was loaded.
Module& module()
{
    static Module m;
    return m;
}

// The module's entries; null when it cannot be loaded (said once), and views keep the recording engine.
Module& loadedModule()
{
    Module& m = module();
    if (m.tried)
        return m;
    m.tried = true;
    base::assertMainThread("loading the web engine");
    base::ModuleLibrary library(VELMORA_WEBKIT_MODULE);
    if (!library.isOpen()) {
        base::log(base::LogLevel::Warning, "web view: no web engine (", library.error(),
            "), pages are shown as text");
        return m;
    }
    m.make = library.entry<Make>("velmora_gtk_web_engine_make");
    m.started = library.entry<Started>("velmora_gtk_web_engine_started");
    if (!m.make || !m.started) {
        base::log(base::LogLevel::Warning, "web view: the web engine module lacks its entries");
        m.make = nullptr;
        m.started = nullptr;
    }
    return m;
}

} // namespace

WebEngineFactory gtkWebEngineFactory(GtkWebEngineOptions options)
{
    return [options](WebView& view) -> std::unique_ptr<WebEngine> {
        Module& m = loadedModule();
        return m.make ? std::unique_ptr<WebEngine>(m.make(&view, &options)) : nullptr;
    };
}

bool gtkWebEngineStarted()
{
    const Module& m = module();
    return m.started && m.started();
}

} // namespace ui
