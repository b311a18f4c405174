#pragma once

#include "gfx/Geometry.h"
#include "gfx/Painter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Where the window sends what the user does. Points are in the frame's coordinates (points, top
// left). Everything has an empty default, so a sink answers only what it needs.
class InputSink {
public:
    enum class Key { Backspace, Delete, Return, Tab, Escape, Left, Right, Up, Down, Home, End };
    // The keyboard's media keys, the desktop's remote control.
    enum class MediaKey { PlayPause, Stop, NextTrack, PreviousTrack };

    virtual ~InputSink() = default;

    // The mouse as one finger: press, drag, release. Holding still is a long press for whoever times it.
    virtual void touchBegan(gfx::Point) { }
    virtual void touchMoved(gfx::Point) { }
    virtual void touchEnded(gfx::Point) { }
    // The press was taken away (the window lost the mouse).
    virtual void touchCancelled() { }
    // The wheel under `at`: how far the content offset moves, in points (down and right positive).
    virtual void scroll(gfx::Point /*at*/, double /*dx*/, double /*dy*/) { }
    // Committed text from the keyboard or an input method.
    virtual void insertText(const std::string&) { }
    // Text an input method is still composing (empty when it ends).
    virtual void setMarkedText(const std::string&) { }
    virtual void keyPressed(Key) { }
    virtual void mediaKeyPressed(MediaKey) { }
    // Ctrl+C / Ctrl+X: the selected text for the clipboard ("" for none); cutting also removes it.
    virtual std::string copySelection(bool /*cut*/) { return {}; }
    // Ctrl+V with the clipboard's text.
    virtual void paste(const std::string&) { }
};

class DesktopWindow;

// The entries of the window module (app/sdl, over SDL), which DesktopWindow loads when it opens: open
// `window` (1 when it did), run one turn of it (0 once it was closed) and close it.
extern "C" int velmora_sdl_open_window(DesktopWindow* window);
extern "C" int velmora_sdl_turn_window(DesktopWindow* window, double maxWait);
extern "C" void velmora_sdl_close_window(DesktopWindow* window);

// The desktop window: shows the frame at a phone's size and scale (375 × 667 points at 2× by default),
// draws and presents it only when asked, and runs the main run loop between window events.
class DesktopWindow {
public:
    using Renderer = std::function<void(gfx::Painter& painter, gfx::Size size)>;
    struct Options {
        gfx::Size size{375, 667};
        double scale = 2;
        std::string title = "Velmora";
        // Made without showing it: a shown window also draws for the display server's expose events,
        // which come when they come (tests count only the frames the client asks for).
        bool hidden = false;
    };
    // A turn's wait with no limit but the loop's next timer and the window's next event.
    static constexpr double kWaitForEvents = -1;

    DesktopWindow(Renderer renderer, Options options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Not owned: the sink must outlive the window or be replaced first.
    void setInputSink(std::weak_ptr<InputSink> sink) { sink_ = std::move(sink); }
    // Draws the frame again before the next wait.
    void setNeedsDisplay() { needsDisplay_ = true; }
    // Draws `area` (points of the frame) again before the next wait: only that part, unless the whole
    // frame is asked for too.
    void setNeedsDisplay(const gfx::Rect& area);
    // The window's title (what plays, beside the app's name); shown before the next wait.
    void setTitle(std::string title)
    {
        options_.title = std::move(title);
        titleChanged_ = true;
    }
    const std::string& title() const { return options_.title; }
    // Opens the window and runs until it is closed; the process's exit status.
    int run();

    // run() in steps, for a caller that turns the loop itself (tests on a virtual clock). open() loads
    // the module and opens the window (false when it cannot); turn() runs the main loop once,
    // presents the frame when something asked for it, and handles the window's events, waiting for
    // them at most `maxWait` real seconds (kWaitForEvents: as long as nothing is due) and never past
    // the loop's next timer; false once the window was closed. close() closes it (so does the
    // destructor).
    bool open();
    bool turn(double maxWait);
    void close();
    // Frames presented since the window opened.
    uint64_t presentedFrames() const { return presentedFrames_; }
    // The part of the frame the last one drew anew, in points (the whole frame when it drew all).
    const gfx::Rect& lastDrawnArea() const { return lastDrawnArea_; }

    // True when a window can be shown ($DISPLAY or $WAYLAND_DISPLAY is set).
    static bool hasDisplay();

private:
    // SDL's side lives in the window module, so that launches without a window never load SDL and the
    // libraries under it.
    friend int ::velmora_sdl_open_window(DesktopWindow* window);
    friend int ::velmora_sdl_turn_window(DesktopWindow* window, double maxWait);
    friend void ::velmora_sdl_close_window(DesktopWindow* window);
    struct Sdl;
    struct Module;
    bool openSdl();
    bool turnSdl(double maxWait);
    void closeSdl();
    void present();
    void handle(const void* event);
    gfx::Point toPoints(int windowX, int windowY) const;
    std::shared_ptr<InputSink> sink() const { return sink_.lock(); }

    Renderer renderer_;
    Options options_;
    std::weak_ptr<InputSink> sink_;
    // The module's entries, once loaded.
    std::unique_ptr<Module> module_;
    // The open window's SDL resources, between open() and close().
    Sdl* sdl_ = nullptr;
    bool running_ = false;
    bool needsDisplay_ = true;
    // The part asked for alone, while the whole frame is not (empty: none).
    gfx::Rect dirtyArea_;
    gfx::Rect lastDrawnArea_;
    bool titleChanged_ = false;
    bool pressed_ = false;
    uint64_t presentedFrames_ = 0;
    gfx::Point mouse_;
};
