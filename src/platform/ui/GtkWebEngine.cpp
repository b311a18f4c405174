// The client's side of the real web engine: the module that holds it (WebKitGTK and the hundreds of
// libraries it pulls in) is loaded by the first web view, not by every launch.
#include "ui/GtkWebEngine.h"

#include "base/Log.h"
#include "base/RunLoop.h"

#include <dlfcn.h>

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
    // Never unloaded: GTK and WebKit keep threads and state for the life of the process.
    void* handle = dlopen(VELMORA_WEBKIT_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        base::log(
            base::LogLevel::Warning, "web view: no web engine (", dlerror(), "), pages are shown as text");
        return m;
    }
    m.make = reinterpret_cast<Make>(dlsym(handle, "velmora_gtk_web_engine_make"));
    m.started = reinterpret_cast<Started>(dlsym(handle, "velmora_gtk_web_engine_started"));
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
