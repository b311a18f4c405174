// The client's side of the real web engine: the module that holds it (WebKitGTK and the hundreds of
// libraries it pulls in) is loaded by the first web view, not by every launch.
#include "ui/GtkWebEngine.h"

#include "base/Log.h"
#include "base/ModuleLibrary.h"
#include "base/RunLoop.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace ui {

namespace {

using Make = WebEngine* (*)(WebView*, const GtkWebEngineOptions*);
using Started = bool (*)();

// What opening the module found: its entries, or why there are none.
struct Entries {
    Make make = nullptr;
    Started started = nullptr;
    std::string error;
};

// Any thread: only the dynamic loader's work (which is most of the engine's start), no GTK.
Entries openModule()
{
    base::ModuleLibrary library(VELMORA_WEBKIT_MODULE);
    Entries entries;
    if (!library.isOpen()) {
        entries.error = library.error();
        return entries;
    }
    entries.make = library.entry<Make>("velmora_gtk_web_engine_make");
    entries.started = library.entry<Started>("velmora_gtk_web_engine_started");
    return entries;
}

struct Module {
    bool tried = false;
    Make make = nullptr;
    Started started = nullptr;
    // The module opening on a worker (preloadGtkWebEngine), until the first view takes it.
    std::future<Entries> opening;
    std::shared_future<void> opened;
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
    // A worker that is still opening it is waited for, not raced.
    const Entries entries = m.opening.valid() ? m.opening.get() : openModule();
    if (!entries.error.empty()) {
        base::log(base::LogLevel::Warning, "web view: no web engine (", entries.error,
            "), pages are shown as text");
        return m;
    }
    if (!entries.make || !entries.started) {
        base::log(base::LogLevel::Warning, "web view: the web engine module lacks its entries");
        return m;
    }
    m.make = entries.make;
    m.started = entries.started;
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

void preloadGtkWebEngine()
{
    base::assertMainThread("preloading the web engine");
    Module& m = module();
    if (m.tried || m.opening.valid())
        return;
    auto done = std::make_shared<std::promise<void>>();
    m.opened = done->get_future().share();
    m.opening = std::async(std::launch::async, [done] {
        Entries entries = openModule();
        done->set_value();
        return entries;
    });
}

bool gtkWebEngineLoaded()
{
    const Module& m = module();
    if (m.tried)
        return m.make != nullptr;
    return m.opened.valid() && m.opened.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool gtkWebEngineStarted()
{
    const Module& m = module();
    return m.started && m.started();
}

} // namespace ui
