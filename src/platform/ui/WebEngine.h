#pragma once

#include "gfx/Geometry.h"
#include "ui/TextInput.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Painter;
}

namespace ui {

class WebView;
struct WebFrame;
struct WebRequest;

// A script's answer as text (empty for undefined and null), or the engine's error.
using ScriptCompletion = std::function<void(const std::string& result, const std::string& error)>;

enum class MouseAction { Down, Move, Up };

// What draws and runs the pages of one web view. The view asks it to navigate and forwards input; it
// reports back through the view (the delegate, setNeedsDisplay). Points are in the view's coordinates.
class WebEngine {
public:
    virtual ~WebEngine() = default;

    virtual void load(const WebRequest& request) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void followLink(const std::string& url) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    // Loaded, and what the view draws is the page as it stands: nothing left to wait for before
    // reading it off the screen. May start what finds out (a round trip to the page).
    virtual bool isSettled() { return !isLoading(); }
    virtual std::optional<WebRequest> request() const = 0;
    virtual const std::string& title() const = 0;
    virtual std::string userAgent() const = 0;
    // Runs `script` in the page; `completion` (may be empty) comes later, on the main loop.
    virtual void evaluate(const std::string& script, ScriptCompletion completion) = 0;
    virtual void draw(gfx::Painter& painter, const gfx::Rect& bounds) = 0;
    virtual void resize(gfx::Size /*size*/) { }
    // Whether the page draws its scroll bars (both, until told otherwise).
    virtual void showScrollBars(bool /*vertical*/, bool /*horizontal*/) { }

    virtual bool takesInput() const { return false; }
    virtual void mouse(MouseAction /*action*/, gfx::Point /*at*/) { }
    virtual void scroll(gfx::Point /*at*/, double /*dx*/, double /*dy*/) { }
    virtual void key(Key /*key*/) { }
    virtual void insertText(const std::string& /*text*/) { }

    // What an engine without pages keeps for tests to read; nothing for a real one.
    virtual const std::vector<std::string>& evaluatedScripts() const;
    virtual const std::string& pageText() const;
    // An engine without pages has no frames: tests say which one followed a link. A real one ignores it.
    virtual void followLinkFromFrame(const std::string& /*url*/, const WebFrame& /*frame*/) { }
};

// Makes the engine of a view; nullptr when it cannot (the view then uses the recording engine).
using WebEngineFactory = std::function<std::unique_ptr<WebEngine>(WebView&)>;

// The factory every new engine comes from: the recording engine until the app installs another, and
// again after base::resetProcessState().
void setWebEngineFactory(WebEngineFactory factory);
std::unique_ptr<WebEngine> makeWebEngine(WebView& view);

} // namespace ui
