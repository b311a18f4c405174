#pragma once

#include "gfx/Geometry.h"
#include "gfx/Painter.h"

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

// The entry of the window module (app/sdl, over SDL), which DesktopWindow::run() opens: runs `window`
// until it is closed; the process's exit status.
extern "C" int velmora_sdl_run_window(DesktopWindow* window);

// The desktop window: shows the frame at a phone's size and scale (375 × 667 points at 2× by default),
// redraws when asked, and runs the main run loop between window events.
class DesktopWindow {
public:
    using Renderer = std::function<void(gfx::Painter& painter, gfx::Size size)>;
    struct Options {
        gfx::Size size{375, 667};
        double scale = 2;
        std::string title = "Velmora";
    };

    explicit DesktopWindow(Renderer renderer);
    DesktopWindow(Renderer renderer, Options options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Not owned: the sink must outlive the window or be replaced first.
    void setInputSink(std::weak_ptr<InputSink> sink) { sink_ = std::move(sink); }
    // Draws the frame again before the next wait.
    void setNeedsDisplay() { needsDisplay_ = true; }
    // The window's title (what plays, beside the app's name); shown before the next wait.
    void setTitle(std::string title)
    {
        options_.title = std::move(title);
        titleChanged_ = true;
    }
    const std::string& title() const { return options_.title; }
    // Opens the window and runs until it is closed; the process's exit status.
    int run();

    // True when a window can be shown ($DISPLAY or $WAYLAND_DISPLAY is set).
    static bool hasDisplay();

private:
    // SDL's side lives in the window module, so that launches without a window never load SDL and the
    // libraries under it.
    friend int ::velmora_sdl_run_window(DesktopWindow* window);
    struct Sdl;
    int runSdl();
    void present();
    void handle(const void* event, bool& running);
    gfx::Point toPoints(int windowX, int windowY) const;
    std::shared_ptr<InputSink> sink() const { return sink_.lock(); }

    Renderer renderer_;
    Options options_;
    std::weak_ptr<InputSink> sink_;
    // The open window's SDL resources, while run() runs.
    Sdl* sdl_ = nullptr;
    bool needsDisplay_ = true;
    bool titleChanged_ = false;
    bool pressed_ = false;
    gfx::Point mouse_;
};
